<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Browser</name>
    <message>
        <source>A box or button on the page is not of the kind this step expects.</source>
        <translation>ページの入力欄やボタンが、この手順で想定している種類ではありません。</translation>
    </message>
    <message>
        <source>No event was named for a box or button on the page.</source>
        <translation>ページの入力欄やボタンに送るイベントの名前がありません。</translation>
    </message>
    <message>
        <source>The form on the page does not have the box this step fills in.</source>
        <translation>ページのフォームに、この手順で入力する欄がありません。</translation>
    </message>
    <message>
        <source>The page has no body.</source>
        <translation>ページに本体 (body) がありません。</translation>
    </message>
    <message>
        <source>The page does not have the box or button this step uses.</source>
        <translation>ページに、この手順で使う入力欄やボタンがありません。</translation>
    </message>
    <message>
        <source>The page does not have the form this step fills in.</source>
        <translation>ページに、この手順で入力するフォームがありません。</translation>
    </message>
    <message>
        <source>The browser has been closed.</source>
        <translation>ブラウザーが閉じられました。</translation>
    </message>
    <message>
        <source>No browser was found to open the blog: install chromium, or set browser/chromium in the settings.</source>
        <translation>ブログを開くブラウザーが見つかりません。chromium をインストールするか、設定の browser/chromium にブラウザーを指定してください。</translation>
    </message>
    <message>
        <source>The browser &quot;%1&quot; could not be started to open %2.</source>
        <translation>ブラウザー「%1」を起動できなかったため、%2 を開けませんでした。</translation>
    </message>
    <message>
        <source>Chromium cannot start its sandbox for this user: this system does not let a normal user create user namespaces (%1), and %2 is not installed setuid root. Install the Debian package chromium-sandbox (apt install chromium-sandbox), or allow user namespaces for normal users (sysctl user.max_user_namespaces; in a container, its seccomp or AppArmor profile).</source>
        <translation>このユーザーでは Chromium のサンドボックスを起動できません。このシステムでは一般ユーザーがユーザー名前空間を作れず (%1)、%2 も setuid root でインストールされていません。Debian のパッケージ chromium-sandbox をインストールする (apt install chromium-sandbox) か、一般ユーザーにユーザー名前空間を許可してください (sysctl user.max_user_namespaces。コンテナーではその seccomp または AppArmor のプロファイル)。</translation>
    </message>
    <message>
        <source>%1 was not found at &quot;%2&quot; (setting %3). %4</source>
        <translation>%1 が「%2」に見つかりません (設定 %3)。%4</translation>
    </message>
    <message>
        <source>%1 was not found on this computer. %2</source>
        <translation>%1 がこのコンピューターに見つかりません。%2</translation>
    </message>
    <message>
        <source>No private profile folder could be made for the browser: %1</source>
        <translation>ブラウザー用の専用プロファイルフォルダーを作れませんでした: %1</translation>
    </message>
    <message>
        <source>The browser could not carry out a command.</source>
        <translation>ブラウザーが命令を実行できませんでした。</translation>
    </message>
    <message>
        <source>A box or button this step uses is no longer on the page.</source>
        <translation>この手順で使っていた入力欄やボタンがページからなくなりました。</translation>
    </message>
    <message>
        <source>The browser could not run a command in the page.</source>
        <translation>ブラウザーがページ内で命令を実行できませんでした。</translation>
    </message>
    <message>
        <source>field %1 of the %2</source>
        <translation>%2 の入力欄 %1</translation>
    </message>
    <message>
        <source>body of the page</source>
        <translation>ページの本体</translation>
    </message>
    <message>
        <source>element %1</source>
        <translation>要素 %1</translation>
    </message>
    <message>
        <source>form %1</source>
        <translation>フォーム %1</translation>
    </message>
    <message>
        <source>form number %1</source>
        <translation>%1 番目のフォーム</translation>
    </message>
    <message>
        <source>link %1</source>
        <translation>リンク %1</translation>
    </message>
    <message>
        <source>%1 has no member %2</source>
        <translation>%1 にメンバー %2 がありません</translation>
    </message>
    <message>
        <source>script %1</source>
        <translation>スクリプト %1</translation>
    </message>
</context>
<context>
    <name>BrowserPublish</name>
    <message>
        <source>starting the browser</source>
        <translation>ブラウザーの起動</translation>
    </message>
    <message>
        <source>logging in</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>waiting before the end</source>
        <translation>終了前の待ち時間</translation>
    </message>
    <message>
        <source>choosing the category</source>
        <translation>カテゴリーの選択</translation>
    </message>
    <message>
        <source>entering the title</source>
        <translation>タイトルの入力</translation>
    </message>
    <message>
        <source>entering the body</source>
        <translation>本文の入力</translation>
    </message>
    <message>
        <source>saving the article</source>
        <translation>記事の保存</translation>
    </message>
    <message>
        <source>logging out</source>
        <translation>ログアウト</translation>
    </message>
    <message>
        <source>Publishing to %1 failed.</source>
        <translation>%1 への投稿に失敗しました。</translation>
    </message>
    <message>
        <source>It stopped at the step &quot;%1&quot;.</source>
        <translation>「%1」の手順で止まりました。</translation>
    </message>
    <message>
        <source>The article was saved; only the log-out did not work. Log out of %1 in a browser if you share this computer.</source>
        <translation>記事は保存されています。ログアウトだけができませんでした。このコンピューターを共用している場合は、ブラウザーで %1 からログアウトしてください。</translation>
    </message>
    <message>
        <source>The address in &quot;RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ&quot; is probably not %1&apos;s admin login page.</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスが %1 の管理画面ログインページではない可能性があります。</translation>
    </message>
    <message>
        <source>Enter the address of %1&apos;s admin login page in &quot;RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ&quot;. %1&apos;s pages may also have changed.</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」に %1 の管理画面ログインページのアドレスを入れてください。サービスの画面が変わった可能性もあります。</translation>
    </message>
    <message>
        <source>%1 refused the login: its login page was still shown after the ID and password were sent.</source>
        <translation>%1 がログインを受け付けませんでした。ID とパスワードを送った後もログインページが表示されています。</translation>
    </message>
    <message>
        <source>Check the &quot;ID&quot; and &quot;PassWord&quot; boxes.</source>
        <translation>「ID」と「PassWord」の内容を確かめてください。</translation>
    </message>
    <message>
        <source>%1&apos;s pages have probably changed, so that this step no longer finds what it needs.</source>
        <translation>%1 の画面が変わったため、この手順に必要な項目が見つからなくなった可能性があります。</translation>
    </message>
    <message>
        <source>Check that you can post to %1 in a browser yourself.</source>
        <translation>ブラウザーで %1 に投稿できるか確かめてください。</translation>
    </message>
    <message>
        <source>Check on %1 whether the article was saved before you post it again.</source>
        <translation>もう一度投稿する前に、記事が保存されたかどうか %1 で確かめてください。</translation>
    </message>
    <message>
        <source>The Seesaa account has no blog named &quot;%1&quot; (its blogs are listed in Site.txt). Nothing was posted.</source>
        <translation>Seesaa のアカウントにブログ「%1」がありません (アカウントのブログは Site.txt に書き出しました)。何も投稿していません。</translation>
    </message>
    <message>
        <source>Enter the blog&apos;s title exactly as Seesaa shows it in &quot;ブログタイトル&quot;.</source>
        <translation>「ブログタイトル」に、Seesaa に表示されているとおりのブログのタイトルを入れてください。</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>Publishing to the blog failed.</source>
        <translation>ブログへの投稿に失敗しました。</translation>
    </message>
</context>
<context>
    <name>CommandGuard</name>
    <message>
        <source>%1 failed.</source>
        <translation>%1に失敗しました。</translation>
    </message>
</context>
<context>
    <name>Compose</name>
    <message>
        <source>%1 is not available in this build of Vellumar.</source>
        <translation>この Vellumar には %1 が含まれていません。</translation>
    </message>
    <message>
        <source>The number in the &quot;取込数&quot; box must lie between -32768 and 32767; nothing was fetched or published.</source>
        <translation>「取込数」の数は -32768 から 32767 までにしてください。何も取得・投稿していません。</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>The settings file &quot;%1&quot; could not be read: %2</source>
        <translation>設定ファイル「%1」を読めませんでした: %2</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is too large to be a settings file.</source>
        <translation>ファイル「%1」は設定ファイルとしては大きすぎます。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; holds no saved field set.</source>
        <translation>ファイル「%1」には保存された設定がありません。</translation>
    </message>
    <message>
        <source>Nothing was loaded.</source>
        <translation>何も読み込んでいません。</translation>
    </message>
    <message>
        <source>The fields hold the last complete row (row %1).</source>
        <translation>入力欄には最後の完全な行 (%1 行目) が入っています。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; ended inside a row: its last row has %2 of the 9 fields and was not loaded. %3</source>
        <translation>ファイル「%1」は行の途中で終わっています。最後の行には 9 項目のうち %2 項目しかないため、読み込みませんでした。%3</translation>
    </message>
    <message>
        <source>There is no saved field set yet: &quot;wp.csv&quot; does not exist in %1. Save the fields with &quot;設定保存&quot; first.</source>
        <translation>保存された設定はまだありません。%1 に &quot;wp.csv&quot; がありません。先に「設定保存」で入力内容を保存してください。</translation>
    </message>
    <message>
        <source>The code page &quot;%1&quot; is not known to this system.</source>
        <translation>文字コード「%1」はこのシステムでは使えません。</translation>
    </message>
    <message>
        <source>The password protection (libsodium) could not be started.</source>
        <translation>パスワードの保護 (libsodium) を開始できませんでした。</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; could not be created: %2. Check that you may write to the folder above it.</source>
        <translation>フォルダー「%1」を作れませんでした: %2。その上のフォルダーに書き込めるか確かめてください。</translation>
    </message>
    <message>
        <source>The password key &quot;%1&quot; could not be read: %2</source>
        <translation>パスワードの鍵「%1」を読めませんでした: %2</translation>
    </message>
    <message>
        <source>The password key &quot;%1&quot; is damaged (it is not a key of %2 bytes).</source>
        <translation>パスワードの鍵「%1」が壊れています (%2 バイトの鍵ではありません)。</translation>
    </message>
    <message>
        <source>The password key &quot;%1&quot; could not be created: %2</source>
        <translation>パスワードの鍵「%1」を作れませんでした: %2</translation>
    </message>
    <message>
        <source>The password key &quot;%1&quot; could not be written: %2</source>
        <translation>パスワードの鍵「%1」を書き込めませんでした: %2</translation>
    </message>
    <message>
        <source>The password key &quot;%1&quot; could not be created.</source>
        <translation>パスワードの鍵「%1」を作れませんでした。</translation>
    </message>
    <message>
        <source>The working file &quot;%1&quot; could not be read: %2</source>
        <translation>作業ファイル「%1」を読めませんでした: %2</translation>
    </message>
    <message>
        <source>The working file &quot;%1&quot; could not be written: %2</source>
        <translation>作業ファイル「%1」を書き込めませんでした: %2</translation>
    </message>
    <message>
        <source>The working file &quot;%1&quot; could not be written.</source>
        <translation>作業ファイル「%1」を書き込めませんでした。</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <source>Asynchronous requests are not supported.</source>
        <translation>非同期の通信には対応していません。</translation>
    </message>
    <message>
        <source>An HTTP request was sent before it was opened.</source>
        <translation>HTTP の要求を準備する前に送ろうとしました。</translation>
    </message>
    <message>
        <source>The answer from &quot;%1&quot; is larger than %2 MB and was refused.</source>
        <translation>「%1」からの応答が %2 MB を超えたため、受け取りませんでした。</translation>
    </message>
    <message>
        <source>Details: %1</source>
        <translation>詳細: %1</translation>
    </message>
    <message>
        <source>No address was given.</source>
        <translation>アドレスが入っていません。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid web address.</source>
        <translation>「%1」はアドレスの形が正しくありません。</translation>
    </message>
    <message>
        <source>The host &quot;%1&quot; was not found. Check the address.</source>
        <translation>ホスト「%1」が見つかりません。アドレスを確かめてください。</translation>
    </message>
    <message>
        <source>Could not connect to &quot;%1&quot;. The server is not running or the address is wrong.</source>
        <translation>「%1」に接続できませんでした。サーバーが止まっているか、アドレスが違います。</translation>
    </message>
    <message>
        <source>The certificate of &quot;%1&quot; could not be verified. The connection was stopped for safety.</source>
        <translation>「%1」の証明書を確認できませんでした。安全のため接続を中止しました。</translation>
    </message>
    <message>
        <source>No secure connection could be set up with &quot;%1&quot;. Check whether the address begins with http:// or https://.</source>
        <translation>「%1」と暗号化した接続ができませんでした。アドレスが http:// と https:// のどちらで始まるか確かめてください。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; did not answer within %2 seconds.</source>
        <translation>「%1」から %2 秒以内に応答がありませんでした。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; redirected too many times. Check the address.</source>
        <translation>「%1」の転送が多すぎます。アドレスを確かめてください。</translation>
    </message>
    <message>
        <source>The connection to &quot;%1&quot; broke off before the answer was complete. Try again later.</source>
        <translation>「%1」との接続が応答の途中で切れました。しばらくしてからもう一度試してください。</translation>
    </message>
    <message>
        <source>The request to &quot;%1&quot; could not be made.</source>
        <translation>「%1」と通信できませんでした。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; did not answer in time.</source>
        <translation>「%1」から時間内に応答がありませんでした。</translation>
    </message>
    <message>
        <source>The page &quot;%1&quot; could not be opened.</source>
        <translation>ページ「%1」を開けませんでした。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; answered with HTTP status %2.</source>
        <translation>「%1」が HTTP ステータス %2 を返しました。</translation>
    </message>
    <message>
        <source>The XML path &quot;%1&quot; cannot be used: %2</source>
        <translation>XML のパス「%1」は使えません: %2</translation>
    </message>
    <message>
        <source>The XML path &quot;%1&quot; needs more memory than there is.</source>
        <translation>XML のパス「%1」の処理にはメモリーが足りません。</translation>
    </message>
</context>
<context>
    <name>WordPress</name>
    <message>
        <source>Fetching the category list from WordPress failed.</source>
        <translation>WordPress からのカテゴリー取得に失敗しました。</translation>
    </message>
    <message>
        <source>WordPress refused the request.</source>
        <translation>WordPress が要求を受け付けませんでした。</translation>
    </message>
    <message>
        <source>WordPress did not accept the user name or password.</source>
        <translation>WordPress がユーザー名またはパスワードを受け付けませんでした。</translation>
    </message>
    <message>
        <source>Check the &quot;ID&quot; and &quot;PassWord&quot; boxes.</source>
        <translation>「ID」と「PassWord」の内容を確かめてください。</translation>
    </message>
    <message>
        <source>The blog has XML-RPC switched off.</source>
        <translation>このブログでは XML-RPC が無効になっています。</translation>
    </message>
    <message>
        <source>Switch XML-RPC on for the blog (a plug-in or the web server may be blocking xmlrpc.php).</source>
        <translation>ブログの XML-RPC を有効にしてください (プラグインやウェブサーバーが xmlrpc.php を止めている場合があります)。</translation>
    </message>
    <message>
        <source>The address &quot;%1&quot; redirected to &quot;%2&quot;. If that is the blog&apos;s address, enter it in &quot;RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ&quot;.</source>
        <translation>「%1」は「%2」へ転送されました。転送先がブログのアドレスなら、それを「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」に入れてください。</translation>
    </message>
    <message>
        <source>&quot;RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ&quot; needs the blog&apos;s XML-RPC address, which ends in xmlrpc.php (for example https://example.com/xmlrpc.php).</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」には、xmlrpc.php で終わるブログの XML-RPC のアドレス (例: https://example.com/xmlrpc.php) を入れてください。</translation>
    </message>
    <message>
        <source>The blog listed the category &quot;%1&quot; without an id, so the post cannot be filed under it.</source>
        <translation>ブログのカテゴリー一覧で「%1」に ID がないため、記事をこのカテゴリーに設定できません。</translation>
    </message>
    <message>
        <source>creating the draft post</source>
        <translation>下書きを作成</translation>
    </message>
    <message>
        <source>reading the category list</source>
        <translation>カテゴリー一覧を取得</translation>
    </message>
    <message>
        <source>filing the post under its category</source>
        <translation>カテゴリーを設定</translation>
    </message>
    <message>
        <source>publishing the post</source>
        <translation>記事を公開</translation>
    </message>
    <message>
        <source>The post was left on the blog as a draft (post id %1).</source>
        <translation>WordPress に下書き (投稿 ID %1) が残っています。</translation>
    </message>
    <message>
        <source>It stopped at step %1 of %2 (%3).</source>
        <translation>手順 %1/%2 (%3) で止まりました。</translation>
    </message>
    <message>
        <source>Publishing to WordPress failed.</source>
        <translation>WordPress への投稿に失敗しました。</translation>
    </message>
    <message>
        <source>The answer from &quot;%1&quot; is not an XML-RPC answer.</source>
        <translation>「%1」からの応答は XML-RPC の応答ではありません。</translation>
    </message>
    <message>
        <source>No post id could be read from the blog&apos;s answer.</source>
        <translation>ブログの応答から投稿 ID を読み取れませんでした。</translation>
    </message>
    <message>
        <source>(no category was set: no category was chosen)</source>
        <translation>(カテゴリーは設定していません: カテゴリーが選ばれていません)</translation>
    </message>
    <message>
        <source>(no category was set: the blog has no category named &quot;%1&quot;)</source>
        <translation>(カテゴリーは設定していません: ブログにカテゴリー「%1」がありません)</translation>
    </message>
</context>
<context>
    <name>vellumar::Form1</name>
    <message>
        <source>Opening the editor</source>
        <translation>設定画面の表示</translation>
    </message>
    <message>
        <source>Showing the About box</source>
        <translation>バージョン情報の表示</translation>
    </message>
</context>
<context>
    <name>vellumar::Form2</name>
    <message>
        <source>Blog login ID</source>
        <translation>ブログのログイン ID</translation>
    </message>
    <message>
        <source>The login ID of the blog: the WordPress user name, the JUGEM, FC2 or DTI blog ID, or the e-mail address of the Seesaa account.</source>
        <translation>ブログのログイン ID です。WordPress はユーザー名、JUGEM・FC2・DTIブログは ID、Seesaa はアカウントのメールアドレスです。</translation>
    </message>
    <message>
        <source>Blog password</source>
        <translation>ブログのパスワード</translation>
    </message>
    <message>
        <source>The password of the blog login. Saved field sets keep it sealed.</source>
        <translation>ブログのログインパスワードです。「設定保存」では暗号化して保存します。</translation>
    </message>
    <message>
        <source>https://example.com/xmlrpc.php, or the admin login page</source>
        <translation>https://example.com/xmlrpc.php または管理画面ログインページ</translation>
    </message>
    <message>
        <source>WordPress: the blog&apos;s XML-RPC address, such as https://example.com/xmlrpc.php.
JUGEM, FC2, DTI blog and Seesaa: the address of the service&apos;s admin login page.
The service is chosen by this address.</source>
        <translation>WordPress: ブログの XML-RPC のアドレス (例: https://example.com/xmlrpc.php)。
JUGEM・FC2・DTIブログ・Seesaa: サービスの管理画面ログインページのアドレス。
投稿先のサービスはこのアドレスで決まります。</translation>
    </message>
    <message>
        <source>Seesaa only: the blog&apos;s title</source>
        <translation>Seesaa のみ: ブログのタイトル</translation>
    </message>
    <message>
        <source>Used by Seesaa only: the title of the blog to post to, exactly as the account lists it. The other services ignore it.</source>
        <translation>Seesaa だけが使います。投稿先ブログのタイトルを、アカウントの一覧のとおりに入れてください。ほかのサービスでは使いません。</translation>
    </message>
    <message>
        <source>Title of the article</source>
        <translation>記事のタイトル</translation>
    </message>
    <message>
        <source>The title of the article.</source>
        <translation>記事のタイトルです。</translation>
    </message>
    <message>
        <source>Category (optional)</source>
        <translation>カテゴリー (省略可)</translation>
    </message>
    <message>
        <source>The category of the article, as the blog names it. &quot;カテゴリ取得&quot; lists a WordPress blog&apos;s categories. Empty: no category is set.</source>
        <translation>記事のカテゴリーを、ブログでの名前のとおりに入れます。「カテゴリ取得」で WordPress のカテゴリー一覧を取り込めます。空のときはカテゴリーを設定しません。</translation>
    </message>
    <message>
        <source>Body of the article</source>
        <translation>記事の本文</translation>
    </message>
    <message>
        <source>The body of the article. The fetched blocks (YouTube, blog search, Amazon, 楽天) are added after it.</source>
        <translation>記事の本文です。取得したブロック (YouTube、ブログ検索、Amazon、楽天) はこの後に続けて入ります。</translation>
    </message>
    <message>
        <source>Keyword for the blog search, Amazon and 楽天 (optional)</source>
        <translation>ブログ検索・Amazon・楽天の検索キーワード (省略可)</translation>
    </message>
    <message>
        <source>The keyword of the blog search and of the Amazon and 楽天 product blocks. Optional.</source>
        <translation>ブログ検索と、Amazon・楽天の商品ブロックの検索キーワードです。省略できます。</translation>
    </message>
    <message>
        <source>Keyword for a YouTube video (optional)</source>
        <translation>YouTube 動画の検索キーワード (省略可)</translation>
    </message>
    <message>
        <source>A YouTube video found by this keyword is added to the article. Empty: no video.</source>
        <translation>このキーワードで見つけた YouTube 動画を記事に入れます。空のときは動画を入れません。</translation>
    </message>
    <message>
        <source>Amazon associate tag (optional)</source>
        <translation>Amazon アソシエイトタグ (省略可)</translation>
    </message>
    <message>
        <source>Your Amazon associate tag for the product links. Empty: the tag in the settings is used.</source>
        <translation>商品リンクに使う Amazon アソシエイトタグです。空のときは設定ファイルのタグを使います。</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>件数</translation>
    </message>
    <message>
        <source>How many blog search results and 楽天 products to fetch (a whole number; the Amazon block is not limited by it).</source>
        <translation>ブログ検索の結果と楽天の商品を何件取り込むかの数です (整数。Amazon のブロックの件数は変わりません)。</translation>
    </message>
    <message>
        <source>楽天 affiliate ID (optional)</source>
        <translation>楽天アフィリエイト ID (省略可)</translation>
    </message>
    <message>
        <source>Your 楽天 affiliate ID for the product links. Empty: the ID in the settings is used.</source>
        <translation>商品リンクに使う楽天アフィリエイト ID です。空のときは設定ファイルの ID を使います。</translation>
    </message>
    <message>
        <source>Adds Amazon products found by the keyword to the article.</source>
        <translation>検索キーワードで見つけた Amazon の商品を記事に入れます。</translation>
    </message>
    <message>
        <source>Adds 楽天 products found by the keyword to the article.</source>
        <translation>検索キーワードで見つけた楽天の商品を記事に入れます。</translation>
    </message>
    <message>
        <source>Publishing the article</source>
        <translation>ブログへの投稿</translation>
    </message>
    <message>
        <source>Fetching the category list</source>
        <translation>カテゴリーの取得</translation>
    </message>
    <message>
        <source>Saving the field set</source>
        <translation>設定の保存</translation>
    </message>
    <message>
        <source>Loading the field sets</source>
        <translation>設定の読み込み</translation>
    </message>
    <message>
        <source>Loading a settings file</source>
        <translation>設定ファイルの読み込み</translation>
    </message>
    <message>
        <source>The close command</source>
        <translation>「閉じる」の処理</translation>
    </message>
</context>
</TS>
