<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Browser</name>
    <message>
        <source>The address %1 could not be opened: no answer came from its server, or its host is unknown. Check the address and the network connection.
詳細: net::%2</source>
        <translation>アドレス %1 を開けませんでした。サーバーから応答がないか、ホストが見つかりません。アドレスとネットワーク接続を確認してください。
詳細: net::%2</translation>
    </message>
</context>
</TS>
