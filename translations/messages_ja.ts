<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>CommandGuard</name>
    <message>
        <source>%1 failed.</source>
        <translation>%1に失敗しました。</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>Publishing to the blog failed.</source>
        <translation>ブログへの投稿に失敗しました。</translation>
    </message>
</context>
</TS>
