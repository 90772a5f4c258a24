<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>PublishRecord</name>
    <message>
        <source>(The working file is only a record of the exchange with the blog; what the blog did is told here.)</source>
        <translation>(この作業ファイルはブログとのやり取りの記録にすぎません。ブログで行われたことはこのメッセージのとおりです。)</translation>
    </message>
</context>
</TS>
