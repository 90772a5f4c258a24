<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Browser</name>
    <message>
        <source>Install the Debian package chromium (apt install chromium).</source>
        <translation>Debian のパッケージ chromium をインストールしてください (apt install chromium)。</translation>
    </message>
    <message>
        <source>Chromium could not be started: %1</source>
        <translation>Chromium を起動できませんでした: %1</translation>
    </message>
    <message>
        <source>Chromium ended as soon as it was started. %1</source>
        <translation>Chromium は起動してすぐに終了しました。%1</translation>
    </message>
    <message>
        <source>Chromium did not come up within %1 seconds. %2</source>
        <translation>Chromium が %1 秒以内に起動しませんでした。%2</translation>
    </message>
    <message>
        <source>Chromium did not open a page. %1</source>
        <translation>Chromium がページを開きませんでした。%1</translation>
    </message>
    <message>
        <source>The browser has ended.</source>
        <translation>ブラウザーが終了しています。</translation>
    </message>
</context>
</TS>
