<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>UnexpectedError</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>予期しないエラーが起きました。</translation>
    </message>
    <message>
        <source>Please report this message to the developers.</source>
        <translation>このメッセージを添えて開発元に知らせてください。</translation>
    </message>
    <message>
        <source>Details: %1</source>
        <translation>詳細: %1</translation>
    </message>
</context>
</TS>
