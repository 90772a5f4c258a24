<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>Browser</name>
    <message>
        <source>The browser did not answer within %1 seconds; its page may be stuck.</source>
        <translation>ブラウザーが %1 秒以内に応答しませんでした。ページが止まっている可能性があります。</translation>
    </message>
</context>
<context>
    <name>BrowserPublish</name>
    <message>
        <source>The browser ended while it was working (it may have crashed or run out of memory).</source>
        <translation>作業中にブラウザーが終了しました (異常終了したか、メモリーが足りなかった可能性があります)。</translation>
    </message>
    <message>
        <source>Post again; if it happens again, start the program from a terminal with QT_LOGGING_RULES=&quot;vellumar.cdp=true&quot; and keep what it prints.</source>
        <translation>もう一度投稿してください。繰り返し起きる場合は、端末から QT_LOGGING_RULES=&quot;vellumar.cdp=true&quot; を付けてプログラムを起動し、表示された内容を保存してください。</translation>
    </message>
</context>
</TS>
