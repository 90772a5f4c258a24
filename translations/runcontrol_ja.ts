<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Progress</name>
    <message>
        <source>Searching YouTube (web page)</source>
        <translation>YouTube (ウェブページ) で検索中</translation>
    </message>
    <message>
        <source>Checking the feed</source>
        <translation>フィードを確認中</translation>
    </message>
    <message>
        <source>Yahoo! blog search</source>
        <translation>Yahoo!ブログ検索</translation>
    </message>
    <message>
        <source>Searching Rakuten (Web Service 1.11)</source>
        <translation>楽天 (Web Service 1.11) で検索中</translation>
    </message>
    <message>
        <source>Searching Amazon (E-Commerce Service)</source>
        <translation>Amazon (E-Commerce Service) で検索中</translation>
    </message>
    <message>
        <source>WordPress: creating the draft</source>
        <translation>WordPress: 下書きを作成</translation>
    </message>
    <message>
        <source>WordPress: reading the category list</source>
        <translation>WordPress: カテゴリー一覧を取得</translation>
    </message>
    <message>
        <source>WordPress: setting the category</source>
        <translation>WordPress: カテゴリーを設定</translation>
    </message>
    <message>
        <source>WordPress: publishing the post</source>
        <translation>WordPress: 投稿を公開</translation>
    </message>
    <message>
        <source>A draft (post id %1) was left on WordPress.</source>
        <translation>WordPress に下書き (投稿 ID %1) が残っています。</translation>
    </message>
    <message>
        <source>The WordPress post (id %1) may already have been published: look at the blog.</source>
        <translation>WordPress の投稿 (ID %1) は公開済みかもしれません。ブログで確かめてください。</translation>
    </message>
    <message>
        <source>JUGEM</source>
        <translation>JUGEM</translation>
    </message>
    <message>
        <source>FC2</source>
        <translation>FC2</translation>
    </message>
    <message>
        <source>DTI blog</source>
        <translation>DTIブログ</translation>
    </message>
    <message>
        <source>Seesaa</source>
        <translation>Seesaa</translation>
    </message>
    <message>
        <source>%1: starting the browser</source>
        <translation>%1: ブラウザーを起動中</translation>
    </message>
    <message>
        <source>%1: logging in</source>
        <translation>%1: ログイン</translation>
    </message>
    <message>
        <source>%1: choosing the category</source>
        <translation>%1: カテゴリーを選択</translation>
    </message>
    <message>
        <source>%1: entering the title</source>
        <translation>%1: タイトルを入力</translation>
    </message>
    <message>
        <source>%1: entering the body</source>
        <translation>%1: 本文を入力</translation>
    </message>
    <message>
        <source>%1: saving the article</source>
        <translation>%1: 記事を保存</translation>
    </message>
    <message>
        <source>%1: logging out</source>
        <translation>%1: ログアウト</translation>
    </message>
    <message>
        <source>%1: waiting before the end</source>
        <translation>%1: 終了前の待ち時間</translation>
    </message>
    <message>
        <source>The article may already have been posted to %1: look at the blog before posting it again.</source>
        <translation>%1 に記事が投稿されたかもしれません。もう一度投稿する前にブログで確かめてください。</translation>
    </message>
    <message>
        <source>The article has been posted to %1.</source>
        <translation>%1 への記事の投稿は済んでいます。</translation>
    </message>
    <message>
        <source>Opening the blog in the browser</source>
        <translation>ブラウザーでブログを表示中</translation>
    </message>
</context>
<context>
    <name>RequiredBoxes</name>
    <message>
        <source>The box &quot;%1&quot; is empty.
Enter the blog&apos;s address there: for WordPress the address of its xmlrpc.php, for the other services the address of the login page.</source>
        <translation>「%1」が空です。
ブログのアドレスを入れてください。WordPress では xmlrpc.php のアドレス、ほかのサービスでは管理画面のログインページのアドレスです。</translation>
    </message>
    <message>
        <source>The box &quot;%1&quot; is empty.
Enter the user id of the blog there.</source>
        <translation>「%1」が空です。
ブログのユーザー ID を入れてください。</translation>
    </message>
</context>
<context>
    <name>CommandGuard</name>
    <message>
        <source>The run was stopped.</source>
        <translation>処理を中止しました。</translation>
    </message>
</context>
<context>
    <name>vellumar::ProgressWindow</name>
    <message>
        <source>Stop</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation>中止しています…</translation>
    </message>
    <message>
        <source>Elapsed: %1 s</source>
        <translation>経過時間: %1 秒</translation>
    </message>
</context>
</TS>
