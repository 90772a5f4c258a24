<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Files</name>
    <message>
        <source>The working folder &quot;%1&quot; cannot be used: %2</source>
        <translation>作業フォルダー「%1」は使えません: %2</translation>
    </message>
    <message>
        <source>Choose a folder of your own that only you can write to (setting paths/working_folder), or remove the setting to use the default folder.</source>
        <translation>自分だけが書き込める自分のフォルダーを設定 paths/working_folder で指定するか、設定を消して既定のフォルダーを使ってください。</translation>
    </message>
    <message>
        <source>it is not a folder.</source>
        <translation>フォルダーではありません。</translation>
    </message>
    <message>
        <source>it belongs to another user.</source>
        <translation>ほかのユーザーのフォルダーです。</translation>
    </message>
    <message>
        <source>other users may write in it (mode %1).</source>
        <translation>ほかのユーザーも書き込めます (モード %1)。</translation>
    </message>
    <message>
        <source>The working folder &quot;%1&quot; can be read by other users (mode %2); &quot;chmod 700&quot; makes it yours only.</source>
        <translation>作業フォルダー「%1」はほかのユーザーも読めます (モード %2)。「chmod 700」で自分だけのフォルダーにできます。</translation>
    </message>
    <message>
        <source>The working file &quot;%1&quot; is a symbolic link; no working file is read or written through one. Remove the link and try again.</source>
        <translation>作業ファイル「%1」はシンボリックリンクです。作業ファイルをリンク越しに読み書きすることはありません。リンクを削除してから、もう一度実行してください。</translation>
    </message>
    <message>
        <source>it is not a plain file.</source>
        <translation>通常のファイルではありません。</translation>
    </message>
</context>
<context>
    <name>PlainHttpLogin</name>
    <message>
        <source>The password would travel unencrypted over plain http to %1.</source>
        <translation>このままでは、パスワードが暗号化されない http で「%1」へ送られます。</translation>
    </message>
    <message>
        <source>Use the blog&apos;s https address. If the blog has no https, set network/allow_plain_http_login=true in the settings (vellumar.ini) to send it anyway.</source>
        <translation>ブログの https のアドレスを使ってください。ブログが https に対応していない場合は、設定ファイル (vellumar.ini) に network/allow_plain_http_login=true を書くと、それでも送ります。</translation>
    </message>
    <message>
        <source>The ID and the password were not sent.</source>
        <translation>ID とパスワードは送っていません。</translation>
    </message>
</context>
<context>
    <name>WebAddress</name>
    <message>
        <source>The address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 is not a web address; the browser opens only addresses that begin with http:// or https://.</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスはウェブのアドレスではありません。ブラウザーで開くのは http:// か https:// で始まるアドレスだけです。</translation>
    </message>
    <message>
        <source>The address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 begins with &quot;%1:&quot;; the browser opens only addresses that begin with http:// or https://.</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスは「%1:」で始まっています。ブラウザーで開くのは http:// か https:// で始まるアドレスだけです。</translation>
    </message>
    <message>
        <source>Enter the blog&apos;s address, beginning with https:// or http://.</source>
        <translation>https:// か http:// で始まるブログのアドレスを入れてください。</translation>
    </message>
</context>
<context>
    <name>BrowserPublish</name>
    <message>
        <source>The log-out page of %1 did not load: %2</source>
        <translation>%1 のログアウトページを開けませんでした: %2</translation>
    </message>
    <message>
        <source>Log out of %1 in a browser if you share this computer.</source>
        <translation>このパソコンをほかの人と共有している場合は、ブラウザーで %1 からログアウトしてください。</translation>
    </message>
</context>
</TS>
