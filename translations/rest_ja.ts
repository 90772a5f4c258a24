<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>WordPressRest</name>
    <message>
        <source>A WordPress REST address looks like https://example.com/wp-json/.</source>
        <translation>WordPress の REST API のアドレスは https://example.com/wp-json/ のような形です。</translation>
    </message>
    <message>
        <source>Application passwords are switched off on this blog or for this account.</source>
        <translation>このブログまたはこのアカウントでは、アプリケーションパスワードが無効になっています。</translation>
    </message>
    <message>
        <source>Ask the blog's administrator to allow application passwords.</source>
        <translation>ブログの管理者にアプリケーションパスワードを有効にするよう依頼してください。</translation>
    </message>
    <message>
        <source>Check the address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」.</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスを確かめてください。</translation>
    </message>
    <message>
        <source>Check the address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」; it ends in /wp-json/ (for example https://example.com/wp-json/).</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスを確かめてください。末尾は /wp-json/ です (例: https://example.com/wp-json/)。</translation>
    </message>
    <message>
        <source>Check the address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」; it ends in /wp-json/.</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスを確かめてください。末尾は /wp-json/ です。</translation>
    </message>
    <message>
        <source>Check the 「ID」 box.</source>
        <translation>「ID」の内容を確かめてください。</translation>
    </message>
    <message>
        <source>Create an application password in WordPress (Users, Profile, Application Passwords) and put it into the 「PassWord」 box as WordPress shows it; the login password does not work here.</source>
        <translation>WordPress の「ユーザー」→「プロフィール」→「アプリケーションパスワード」でアプリケーションパスワードを作成し、表示されたとおりに「PassWord」に入れてください。ログイン用のパスワードは使えません。</translation>
    </message>
    <message>
        <source>Creating the post</source>
        <translation>投稿を作成中</translation>
    </message>
    <message>
        <source>Details: %1: %2 (HTTP status %3)</source>
        <translation>詳細: %1: %2 (HTTP ステータス %3)</translation>
    </message>
    <message>
        <source>Details: HTTP status %1</source>
        <translation>詳細: HTTP ステータス %1</translation>
    </message>
    <message>
        <source>Log in with an account that has the role of author, editor or administrator.</source>
        <translation>投稿者・編集者・管理者のいずれかの権限を持つアカウントでログインしてください。</translation>
    </message>
    <message>
        <source>Look in the blog's admin pages whether the post was made.</source>
        <translation>ブログの管理画面で投稿ができているか確かめてください。</translation>
    </message>
    <message>
        <source>Looking up the category</source>
        <translation>カテゴリーを検索中</translation>
    </message>
    <message>
        <source>No category was set: no category was chosen.</source>
        <translation>カテゴリーは設定していません (カテゴリーが選ばれていません)。</translation>
    </message>
    <message>
        <source>No category was set: the blog has no category named &quot;%1&quot;.</source>
        <translation>カテゴリーは設定していません (ブログにカテゴリー「%1」がありません)。</translation>
    </message>
    <message>
        <source>Publish it in the blog's admin pages, or ask the administrator why posts are held.</source>
        <translation>ブログの管理画面で公開するか、投稿が保留される理由を管理者に確かめてください。</translation>
    </message>
    <message>
        <source>Publishing to WordPress over the REST API failed.</source>
        <translation>WordPress (REST API) への投稿に失敗しました。</translation>
    </message>
    <message>
        <source>Put an application password (WordPress: Users, Profile, Application Passwords) into the 「PassWord」 box, not the login password, and check the 「ID」 box. If both are right, the web server may not pass the Authorization header on to WordPress.</source>
        <translation>「PassWord」にはログイン用のパスワードではなく、アプリケーションパスワード (WordPress の「ユーザー」→「プロフィール」→「アプリケーションパスワード」) を入れ、「ID」も確かめてください。どちらも正しい場合は、Web サーバーが Authorization ヘッダーを WordPress に渡していない可能性があります。</translation>
    </message>
    <message>
        <source>Put the user id into 「ID」 and an application password (WordPress: Users, Profile, Application Passwords) into 「PassWord」.</source>
        <translation>「ID」にユーザー名を、「PassWord」にアプリケーションパスワード (WordPress の「ユーザー」→「プロフィール」→「アプリケーションパスワード」) を入れてください。</translation>
    </message>
    <message>
        <source>Reading the category list</source>
        <translation>カテゴリー一覧を取得中</translation>
    </message>
    <message>
        <source>Step %1 of %2 (%3): %4</source>
        <translation>手順 %1/%2 (%3): %4</translation>
    </message>
    <message>
        <source>The account may not publish posts on this blog.</source>
        <translation>このアカウントには、このブログに投稿する権限がありません。</translation>
    </message>
    <message>
        <source>The address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 is not in the right form.</source>
        <translation>「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスの形が正しくありません。</translation>
    </message>
    <message>
        <source>The answer from %1 is not a WordPress REST answer (not JSON).</source>
        <translation>「%1」の応答は WordPress の REST API の応答ではありません (JSON ではありません)。</translation>
    </message>
    <message>
        <source>The answer is not the list that WordPress sends.</source>
        <translation>応答が WordPress の送る一覧の形ではありません。</translation>
    </message>
    <message>
        <source>The application password would travel unencrypted over plain http to %1.</source>
        <translation>このままでは、アプリケーションパスワードが暗号化されない http で「%1」へ送られます。</translation>
    </message>
    <message>
        <source>The blog may have XML-RPC switched off. WordPress can take the post over its REST API instead: put %1 into 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 and an application password (WordPress: Users, Profile, Application Passwords) into 「PassWord」.</source>
        <translation>ブログで XML-RPC が無効になっている可能性があります。代わりに REST API で投稿できます。「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」に %1 を、「PassWord」にアプリケーションパスワード (WordPress の「ユーザー」→「プロフィール」→「アプリケーションパスワード」) を入れてください。</translation>
    </message>
    <message>
        <source>The category list could not be read from WordPress over the REST API.</source>
        <translation>WordPress (REST API) からカテゴリー一覧を取得できませんでした。</translation>
    </message>
    <message>
        <source>The site has no WordPress REST API at this address: its REST API is switched off, or the address is wrong.</source>
        <translation>このアドレスには WordPress の REST API がありません。REST API が無効になっているか、アドレスが違います。</translation>
    </message>
    <message>
        <source>The 「ID」 or 「PassWord」 box is empty.</source>
        <translation>「ID」または「PassWord」が空です。</translation>
    </message>
    <message>
        <source>Use the blog's https address (https://%1/wp-json/); plain http is allowed only to this computer.</source>
        <translation>ブログの https のアドレス (https://%1/wp-json/) を使ってください。http が使えるのは、このコンピューター上のブログだけです。</translation>
    </message>
    <message>
        <source>WordPress answered with HTTP status %1.</source>
        <translation>WordPress が HTTP ステータス %1 を返しました。</translation>
    </message>
    <message>
        <source>WordPress answered without the id of a new post.</source>
        <translation>WordPress の応答に新しい投稿の ID がありません。</translation>
    </message>
    <message>
        <source>WordPress did not accept the application password.</source>
        <translation>WordPress がアプリケーションパスワードを受け付けませんでした。</translation>
    </message>
    <message>
        <source>WordPress did not accept the login: the application password is wrong, or the user id.</source>
        <translation>WordPress がログインを受け付けませんでした。アプリケーションパスワードか「ID」が違います。</translation>
    </message>
    <message>
        <source>WordPress does not know the user id.</source>
        <translation>WordPress にそのユーザー名がありません。</translation>
    </message>
    <message>
        <source>WordPress saved the post (post id %1) with the status &quot;%2&quot; instead of publishing it.</source>
        <translation>WordPress は投稿 (投稿 ID %1) を公開せず、状態「%2」で保存しました。</translation>
    </message>
    <message>
        <source>creating the post</source>
        <translation>投稿の作成</translation>
    </message>
    <message>
        <source>looking up the category</source>
        <translation>カテゴリーの検索</translation>
    </message>
    <message>
        <source>reading the category list</source>
        <translation>カテゴリー一覧の取得</translation>
    </message>
</context>
</TS>
