<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AutoPostCommand</name>
    <message>
        <source>note: %1</source>
        <translation>注意: %1</translation>
    </message>
</context>
<context>
    <name>BuiltInIds</name>
    <message>
        <source> and </source>
        <translation>、</translation>
    </message>
    <message>
        <source>The product links carry %1 built into the program, not yours: their sales earn you nothing. Set your own in 「環境設定...」 (tab 取得元), or type it into the editor's box.</source>
        <translation>商品リンクには、あなたのものではなくプログラムに組み込まれた %1 が付いています。この売上はあなたの収入になりません。「環境設定...」（取得元タブ）で自分のものを設定するか、設定画面の欄に入力してください。</translation>
    </message>
    <message>
        <source>the Amazon associate tag %1</source>
        <translation>Amazon アソシエイトタグ %1</translation>
    </message>
    <message>
        <source>the 楽天 affiliate id %1</source>
        <translation>楽天アフィリエイト ID %1</translation>
    </message>
</context>
<context>
    <name>Keyring</name>
    <message>
        <source>no desktop keyring is running</source>
        <translation>デスクトップのキーリングが動いていません</translation>
    </message>
    <message>
        <source>the desktop keyring (service &quot;%1&quot;)</source>
        <translation>デスクトップのキーリング（サービス「%1」）</translation>
    </message>
    <message>
        <source>the desktop keyring did not answer within %1 seconds (it may be waiting to be unlocked)</source>
        <translation>デスクトップのキーリングが %1 秒以内に応答しませんでした（ロック解除を待っている可能性があります）</translation>
    </message>
    <message>
        <source>the desktop keyring did not answer: %1</source>
        <translation>デスクトップのキーリングが応答しませんでした: %1</translation>
    </message>
    <message>
        <source>the keyring is locked</source>
        <translation>キーリングがロックされています</translation>
    </message>
    <message>
        <source>the keyring refused access (it may be locked)</source>
        <translation>キーリングがアクセスを拒否しました（ロックされている可能性があります）</translation>
    </message>
    <message>
        <source>the keyring was not unlocked</source>
        <translation>キーリングのロックが解除されませんでした</translation>
    </message>
</context>
<context>
    <name>PasswordProtection</name>
    <message>
        <source>%1, entry &quot;%2&quot;</source>
        <translation>%1 の項目「%2」</translation>
    </message>
    <message>
        <source>The key that seals the saved passwords is in %1, which does not answer now, so nothing was sealed.
Unlock the keyring (log in to the desktop) and try again.</source>
        <translation>保存パスワードを封じる鍵は %1 にありますが、今は応答しないため、何も封じませんでした。
キーリングのロックを解除して（デスクトップにログインして）、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The key that seals the saved passwords is in %1.
</source>
        <translation>保存パスワードを封じる鍵は %1 にあります。
</translation>
    </message>
    <message>
        <source>The key that seals the saved passwords, in %1, is damaged (it is not a key of %2 bytes).</source>
        <translation>%1 にある保存パスワードを封じる鍵が壊れています（%2 バイトの鍵ではありません）。</translation>
    </message>
    <message>
        <source>There are two different keys for the saved passwords: one in %1 and one in the file &quot;%2&quot;. The program does not choose between them.
Keep the one your saved passwords were sealed with: to keep the keyring's, move the file &quot;%2&quot; elsewhere; to keep the file's, delete the entry &quot;%3&quot; of the service &quot;Vellumar&quot; in the keyring (for example with Seahorse, 「パスワードと鍵」). Then start again.</source>
        <translation>保存パスワードの鍵が 2 つあり、互いに異なります。1 つは %1、もう 1 つはファイル「%2」にあります。どちらを使うかはプログラムでは決めません。
保存パスワードを封じたほうの鍵を残してください。キーリングの鍵を残すにはファイル「%2」を別の場所へ移し、ファイルの鍵を残すにはキーリングのサービス「Vellumar」の項目「%3」を削除してください（たとえば Seahorse の「パスワードと鍵」で）。そのあと、もう一度始めてください。</translation>
    </message>
    <message>
        <source>There is no key for the saved passwords yet: nothing was copied.</source>
        <translation>保存パスワードの鍵はまだありません。何もコピーしませんでした。</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>%1 に保管されています</translation>
    </message>
    <message>
        <source>in %1, which does not answer now: saved passwords cannot be opened until it does</source>
        <translation>%1 に保管されていますが、今は応答しません。応答するまで保存パスワードは開けません</translation>
    </message>
    <message>
        <source>in %1, with a copy in the file &quot;%2&quot; (mode 0600)</source>
        <translation>%1 に保管され、ファイル「%2」（モード 0600）にコピーがあります</translation>
    </message>
    <message>
        <source>in the file &quot;%1&quot; (mode 0600)</source>
        <translation>ファイル「%1」（モード 0600）に保管されています</translation>
    </message>
    <message>
        <source>not made yet; the first saved password makes it in %1</source>
        <translation>まだ作られていません。最初にパスワードを保存したときに %1 に作られます</translation>
    </message>
    <message>
        <source>not made yet; the first saved password makes it in the file &quot;%1&quot; (mode 0600)</source>
        <translation>まだ作られていません。最初にパスワードを保存したときにファイル「%1」（モード 0600）に作られます</translation>
    </message>
    <message>
        <source>the desktop keyring</source>
        <translation>デスクトップのキーリング</translation>
    </message>
    <message>
        <source>the keyring did not give the key back as written</source>
        <translation>キーリングが書き込んだとおりの鍵を返しませんでした</translation>
    </message>
</context>
<context>
    <name>SecretSettings</name>
    <message>
        <source>The desktop keyring does not answer (%1), so secrets are kept without it: the key that seals the saved passwords is %2; the API secrets (楽天 access key, Amazon credential secret, YouTube key) are read from the settings file &quot;%3&quot; only.</source>
        <translation>デスクトップのキーリングが応答しない（%1）ため、秘密の値はキーリングなしで扱います。保存パスワードを封じる鍵は%2。API の秘密の値（楽天のアクセスキー、Amazon のクレデンシャルシークレット、YouTube のキー）は設定ファイル「%3」からだけ読みます。</translation>
    </message>
</context>
<context>
    <name>SettingKeys</name>
    <message>
        <source>(none)</source>
        <translation>（なし）</translation>
    </message>
    <message>
        <source>Data API search</source>
        <translation>Data API の検索</translation>
    </message>
    <message>
        <source>Least time between calls (ms)</source>
        <translation>呼び出しの最短間隔（ミリ秒）</translation>
    </message>
    <message>
        <source>The address of the YouTube Data API v3 search.</source>
        <translation>YouTube Data API v3 の検索のアドレスです。</translation>
    </message>
    <message>
        <source>The field %1: %2</source>
        <translation>項目 %1: %2</translation>
    </message>
    <message>
        <source>The least time between two calls of the Ichiba item search from one run, in milliseconds (楽天 allows one call a second).</source>
        <translation>1 回の実行で市場の商品検索を呼び出す間隔の最短時間（ミリ秒）です（楽天は 1 秒に 1 回まで認めています）。</translation>
    </message>
    <message>
        <source>Browser command time-out (seconds)</source>
        <translation>ブラウザー命令のタイムアウト（秒）</translation>
    </message>
    <message>
        <source>How long one browser command may take, in seconds; a page stuck in a script fails the run after this long instead of hanging it.</source>
        <translation>ブラウザーの命令 1 回にかけてよい時間（秒）です。スクリプトで止まったページは、止まったままにせず、この時間のあとで失敗として終わらせます。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (%2)</source>
        <translation>「%1」(%2)</translation>
    </message>
    <message>
        <source>(hidden)</source>
        <translation>（非表示）</translation>
    </message>
    <message>
        <source>/usr/lib/chromium/chromium, else chromium on PATH</source>
        <translation>/usr/lib/chromium/chromium、なければ PATH 上の chromium</translation>
    </message>
    <message>
        <source>A feed address with {keyword} in it, such as https://b.hatena.ne.jp/q/{keyword}?mode=rss&amp;sort=recent. When set, the blog-search block reads this feed. Such feeds are unofficial.</source>
        <translation>{keyword} を含むフィードのアドレスです（例: https://b.hatena.ne.jp/q/{keyword}?mode=rss&amp;sort=recent）。設定すると、ブログ検索のブロックはこのフィードを読みます。このようなフィードは非公式です。</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>API キー</translation>
    </message>
    <message>
        <source>Access key</source>
        <translation>アクセスキー</translation>
    </message>
    <message>
        <source>Affiliate id</source>
        <translation>アフィリエイト ID</translation>
    </message>
    <message>
        <source>Amazon</source>
        <translation>Amazon</translation>
    </message>
    <message>
        <source>Amazon block</source>
        <translation>Amazon のブロック</translation>
    </message>
    <message>
        <source>An endpoint address holding this domain goes to DTI blog.</source>
        <translation>このドメインを含む投稿先アドレスは DTI ブログへ投稿されます。</translation>
    </message>
    <message>
        <source>An endpoint address holding this domain goes to FC2.</source>
        <translation>このドメインを含む投稿先アドレスは FC2 へ投稿されます。</translation>
    </message>
    <message>
        <source>App address</source>
        <translation>アプリの URL</translation>
    </message>
    <message>
        <source>Application id</source>
        <translation>アプリケーション ID</translation>
    </message>
    <message>
        <source>Associate tag</source>
        <translation>アソシエイトタグ</translation>
    </message>
    <message>
        <source>Auto-posting</source>
        <translation>自動投稿</translation>
    </message>
    <message>
        <source>Auto-posting adds the Amazon block to each row's article (with the associate tag of the 取得元 tab).</source>
        <translation>自動投稿で、各行の記事に Amazon のブロックを加えます（取得元タブのアソシエイトタグを使います）。</translation>
    </message>
    <message>
        <source>Auto-posting adds the 楽天 block to each row's article (with the affiliate id of the 取得元 tab).</source>
        <translation>自動投稿で、各行の記事に楽天のブロックを加えます（取得元タブのアフィリエイト ID を使います）。</translation>
    </message>
    <message>
        <source>Blog search and feed check</source>
        <translation>ブログ検索とフィードチェック</translation>
    </message>
    <message>
        <source>Blog search feed</source>
        <translation>ブログ検索のフィード</translation>
    </message>
    <message>
        <source>Blog services</source>
        <translation>ブログサービス</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>ブラウザー</translation>
    </message>
    <message>
        <source>Chromium</source>
        <translation>Chromium</translation>
    </message>
    <message>
        <source>Code page</source>
        <translation>コードページ</translation>
    </message>
    <message>
        <source>Creators API</source>
        <translation>Creators API</translation>
    </message>
    <message>
        <source>Credential id</source>
        <translation>クレデンシャル ID</translation>
    </message>
    <message>
        <source>Credential secret</source>
        <translation>クレデンシャルシークレット</translation>
    </message>
    <message>
        <source>Credential version</source>
        <translation>クレデンシャルのバージョン</translation>
    </message>
    <message>
        <source>DTI blog domain</source>
        <translation>DTI ブログのドメイン</translation>
    </message>
    <message>
        <source>Developer id (old way)</source>
        <translation>デベロッパー ID（旧方式）</translation>
    </message>
    <message>
        <source>End pause (ms)</source>
        <translation>終了時の待ち時間（ミリ秒）</translation>
    </message>
    <message>
        <source>FC2 domain</source>
        <translation>FC2 のドメイン</translation>
    </message>
    <message>
        <source>Feed check: RDF</source>
        <translation>フィードチェック: RDF</translation>
    </message>
    <message>
        <source>Feed check: RSS</source>
        <translation>フィードチェック: RSS</translation>
    </message>
    <message>
        <source>Files and text</source>
        <translation>ファイルと文字</translation>
    </message>
    <message>
        <source>General</source>
        <translation>全般</translation>
    </message>
    <message>
        <source>Headless</source>
        <translation>ヘッドレス</translation>
    </message>
    <message>
        <source>Home page (old way)</source>
        <translation>ホームページ（旧方式）</translation>
    </message>
    <message>
        <source>Host rules</source>
        <translation>ホストの規則</translation>
    </message>
    <message>
        <source>How long one HTTP request may take, in seconds.</source>
        <translation>1 回の HTTP 要求にかけてよい時間（秒）です。</translation>
    </message>
    <message>
        <source>Ichiba item search</source>
        <translation>市場の商品検索</translation>
    </message>
    <message>
        <source>Interval (seconds)</source>
        <translation>間隔（秒）</translation>
    </message>
    <message>
        <source>Item search (old way)</source>
        <translation>商品検索（旧方式）</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Logins over plain http</source>
        <translation>平文 http でのログイン</translation>
    </message>
    <message>
        <source>Marketplace</source>
        <translation>マーケットプレイス</translation>
    </message>
    <message>
        <source>Messages and network</source>
        <translation>メッセージとネットワーク</translation>
    </message>
    <message>
        <source>Pauses</source>
        <translation>待ち時間</translation>
    </message>
    <message>
        <source>Publishing</source>
        <translation>投稿先</translation>
    </message>
    <message>
        <source>Seconds to wait between two rows of an auto-posting run.</source>
        <translation>自動投稿で、行と行の間に待つ秒数です。</translation>
    </message>
    <message>
        <source>Seesaa account</source>
        <translation>Seesaa のアカウント</translation>
    </message>
    <message>
        <source>Seesaa blog</source>
        <translation>Seesaa ブログ</translation>
    </message>
    <message>
        <source>Seesaa submit pause (ms)</source>
        <translation>Seesaa 送信後の待ち時間（ミリ秒）</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>取得元</translation>
    </message>
    <message>
        <source>Subscription id (old way)</source>
        <translation>サブスクリプション ID（旧方式）</translation>
    </message>
    <message>
        <source>The Amazon store the products come from.</source>
        <translation>商品を取り出す Amazon のストアです。</translation>
    </message>
    <message>
        <source>The Chromium program the browser publishers drive. Empty: Debian's Chromium.</source>
        <translation>ブラウザーで投稿するときに動かす Chromium のプログラムです。空欄: Debian の Chromium。</translation>
    </message>
    <message>
        <source>The RDF address requested before the feed check.</source>
        <translation>フィードチェックの前に要求する RDF のアドレスです。</translation>
    </message>
    <message>
        <source>The RSS address of the feed check. Empty: no feed check; the blocks always join the article.</source>
        <translation>フィードチェックの RSS のアドレスです。空欄: フィードチェックをせず、ブロックは常に記事に入ります。</translation>
    </message>
    <message>
        <source>The YouTube page of the old lookup in a browser.</source>
        <translation>旧方式でブラウザーを使って調べる YouTube のページです。</translation>
    </message>
    <message>
        <source>The access key of your app on 楽天's new platform. Kept in the desktop keyring, not in the settings file.</source>
        <translation>楽天の新しいプラットフォームに登録したアプリのアクセスキーです。設定ファイルではなく、デスクトップのキーリングに保管します。</translation>
    </message>
    <message>
        <source>The address of the Creators API.</source>
        <translation>Creators API のアドレスです。</translation>
    </message>
    <message>
        <source>The address of the Ichiba item search; its version is part of it.</source>
        <translation>市場の商品検索のアドレスです。バージョンはアドレスの一部です。</translation>
    </message>
    <message>
        <source>The address of the Seesaa account service.</source>
        <translation>Seesaa のアカウントサービスのアドレスです。</translation>
    </message>
    <message>
        <source>The address of the Seesaa blog service.</source>
        <translation>Seesaa のブログサービスのアドレスです。</translation>
    </message>
    <message>
        <source>The address of the Yahoo blog search, used when no blog search feed is set.</source>
        <translation>Yahoo ブログ検索のアドレスです。ブログ検索のフィードを設定していないときに使います。</translation>
    </message>
    <message>
        <source>The address of the old Web Service request (rws).</source>
        <translation>旧方式の楽天ウェブサービス（rws）のアドレスです。</translation>
    </message>
    <message>
        <source>The address of the old product advertising request (ecs).</source>
        <translation>旧方式の Amazon 商品広告の要求（ecs）のアドレスです。</translation>
    </message>
    <message>
        <source>The address registered with your app; 楽天 refuses calls without it.</source>
        <translation>アプリに登録したアドレスです。これがないと楽天は呼び出しを断ります。</translation>
    </message>
    <message>
        <source>The address that gives the Creators API its tokens. Empty: the one of the credential version.</source>
        <translation>Creators API のトークンを発行するアドレスです。空欄: クレデンシャルのバージョンに合ったもの。</translation>
    </message>
    <message>
        <source>The application id of your app on 楽天's new platform.</source>
        <translation>楽天の新しいプラットフォームに登録したアプリのアプリケーション ID です。</translation>
    </message>
    <message>
        <source>The code page of the working files, such as UTF-8 or CP932 (CP932 makes them byte-compatible with the Windows tool). Empty: the locale's character set.</source>
        <translation>作業ファイルのコードページです（例: UTF-8、CP932。CP932 にすると Windows 版とバイト単位で同じファイルになります）。空欄: ロケールの文字コード。</translation>
    </message>
    <message>
        <source>The credential id of the Creators API (Associates Central, Tools, Creators API).</source>
        <translation>Creators API のクレデンシャル ID です（アソシエイト・セントラルの「ツール」→「Creators API」）。</translation>
    </message>
    <message>
        <source>The credential secret of the Creators API. Kept in the desktop keyring, not in the settings file.</source>
        <translation>Creators API のクレデンシャルシークレットです。設定ファイルではなく、デスクトップのキーリングに保管します。</translation>
    </message>
    <message>
        <source>The developer id of the old Web Service request (rws).</source>
        <translation>旧方式の楽天ウェブサービス（rws）のデベロッパー ID です。</translation>
    </message>
    <message>
        <source>The field %1 cannot take &quot;%2&quot;: it takes %3.</source>
        <translation>項目 %1 には「%2」を入れられません。%3を入れてください。</translation>
    </message>
    <message>
        <source>The folder of the working files: the fetched blocks, the response dumps, wp.csv and the auto-posting journal. It is made readable by you only.</source>
        <translation>作業ファイル（取得したブロック、応答の記録、wp.csv、自動投稿のジャーナル）を置くフォルダーです。あなただけが読めるようにします。</translation>
    </message>
    <message>
        <source>The language of the program's own messages: ja (Japanese) or en (English).</source>
        <translation>プログラムのメッセージの言語です: ja（日本語）または en（英語）。</translation>
    </message>
    <message>
        <source>The oEmbed address that turns a typed video address into its embed code.</source>
        <translation>入力された動画のアドレスを埋め込みコードに変える oEmbed のアドレスです。</translation>
    </message>
    <message>
        <source>The pause after the Seesaa article is submitted, in milliseconds.</source>
        <translation>Seesaa で記事を送信したあとの待ち時間（ミリ秒）です。</translation>
    </message>
    <message>
        <source>The pause at the end of every browser publish and YouTube page lookup, in milliseconds.</source>
        <translation>ブラウザーでの投稿と YouTube ページの検索の終わりごとの待ち時間（ミリ秒）です。</translation>
    </message>
    <message>
        <source>The subscription id of the old product advertising request (ecs).</source>
        <translation>旧方式の Amazon 商品広告の要求（ecs）のサブスクリプション ID です。</translation>
    </message>
    <message>
        <source>The version of the credential; it chooses the token service.</source>
        <translation>クレデンシャルのバージョンです。トークンを発行するサービスがこれで決まります。</translation>
    </message>
    <message>
        <source>Time-out (seconds)</source>
        <translation>タイムアウト（秒）</translation>
    </message>
    <message>
        <source>Token service</source>
        <translation>トークンのサービス</translation>
    </message>
    <message>
        <source>Way</source>
        <translation>方式</translation>
    </message>
    <message>
        <source>When set, passed to Chromium as --host-resolver-rules (commas included).</source>
        <translation>設定すると、Chromium に --host-resolver-rules として渡します（コンマもそのまま）。</translation>
    </message>
    <message>
        <source>Working folder</source>
        <translation>作業フォルダー</translation>
    </message>
    <message>
        <source>Yahoo blog search</source>
        <translation>Yahoo ブログ検索</translation>
    </message>
    <message>
        <source>YouTube</source>
        <translation>YouTube</translation>
    </message>
    <message>
        <source>Your Amazon associate tag, used when the editor's アソシエイト box is empty and always by auto-posting. Empty: the program's built-in tag, which earns you nothing.</source>
        <translation>あなたの Amazon アソシエイトタグです。設定画面のアソシエイト欄が空のときと、自動投稿では常に使います。空欄: プログラムに組み込まれたタグ（あなたの収入になりません）。</translation>
    </message>
    <message>
        <source>Your YouTube Data API key. Kept in the desktop keyring, not in the settings file.</source>
        <translation>あなたの YouTube Data API のキーです。設定ファイルではなく、デスクトップのキーリングに保管します。</translation>
    </message>
    <message>
        <source>Your 楽天 affiliate id, used when the editor's 楽天アフィリエイト box is empty and always by auto-posting. Empty: the program's built-in id, which earns you nothing.</source>
        <translation>あなたの楽天アフィリエイト ID です。設定画面の楽天アフィリエイト欄が空のときと、自動投稿では常に使います。空欄: プログラムに組み込まれた ID（あなたの収入になりません）。</translation>
    </message>
    <message>
        <source>a domain such as example.com, without blanks, scheme or path</source>
        <translation>example.com のようなドメイン（空白、スキーム、パスなし）</translation>
    </message>
    <message>
        <source>a folder given from the root, such as /home/you/vellumar</source>
        <translation>/home/you/vellumar のようにルートから書いたフォルダー</translation>
    </message>
    <message>
        <source>a folder that can be created (you may not write to &quot;%1&quot;)</source>
        <translation>作成できるフォルダー（「%1」に書き込めません）</translation>
    </message>
    <message>
        <source>a program file that exists and may be run, given from the root, or a program name on PATH</source>
        <translation>存在して実行できる、ルートから書いたプログラムファイル、または PATH 上のプログラム名</translation>
    </message>
    <message>
        <source>a program name found on PATH, or a program file given from the root (&quot;%1&quot; is not on PATH)</source>
        <translation>PATH 上のプログラム名、またはルートから書いたプログラムファイル（「%1」は PATH にありません）</translation>
    </message>
    <message>
        <source>an address beginning with http:// or https:// and a host, such as https://example.com/</source>
        <translation>http:// か https:// で始まり、ホストを含むアドレス（例: https://example.com/）</translation>
    </message>
    <message>
        <source>an address holding {keyword} where the keyword goes</source>
        <translation>キーワードの入る位置に {keyword} を含むアドレス</translation>
    </message>
    <message>
        <source>auto: the publishers' browsers are visible when there is a display; always: every browser runs hidden.</source>
        <translation>auto: 画面があれば投稿用のブラウザーを表示します。always: すべてのブラウザーを表示せずに動かします。</translation>
    </message>
    <message>
        <source>creators with a credential id, else ecs</source>
        <translation>クレデンシャル ID があれば creators、なければ ecs</translation>
    </message>
    <message>
        <source>creators: the Amazon Creators API; ecs: the old product advertising request. Empty: creators when a credential id is set, else ecs.</source>
        <translation>creators: Amazon Creators API、ecs: 旧方式の商品広告の要求。空欄: クレデンシャル ID があれば creators、なければ ecs。</translation>
    </message>
    <message>
        <source>data-api with a key, else page</source>
        <translation>キーがあれば data-api、なければ page</translation>
    </message>
    <message>
        <source>data-api: the YouTube Data API with your key; page: the old page lookup in a browser. Empty: data-api when a key is set, else page.</source>
        <translation>data-api: あなたのキーで YouTube Data API を使います。page: 旧方式でブラウザーを使ってページを調べます。空欄: キーがあれば data-api、なければ page。</translation>
    </message>
    <message>
        <source>ichiba with an access key, else rws</source>
        <translation>アクセスキーがあれば ichiba、なければ rws</translation>
    </message>
    <message>
        <source>ichiba: the current Ichiba item search; rws: the old Web Service request. Empty: ichiba when an access key is set, else rws.</source>
        <translation>ichiba: 現行の市場商品検索、rws: 旧方式のウェブサービスの要求。空欄: アクセスキーがあれば ichiba、なければ rws。</translation>
    </message>
    <message>
        <source>oEmbed</source>
        <translation>oEmbed</translation>
    </message>
    <message>
        <source>one line of text</source>
        <translation>1 行の文字</translation>
    </message>
    <message>
        <source>one of: %1</source>
        <translation>次のいずれか: %1</translation>
    </message>
    <message>
        <source>the credential version's</source>
        <translation>クレデンシャルのバージョンに合ったもの</translation>
    </message>
    <message>
        <source>the locale's character set</source>
        <translation>ロケールの文字コード</translation>
    </message>
    <message>
        <source>the per-user data folder</source>
        <translation>ユーザーごとのデータフォルダー</translation>
    </message>
    <message>
        <source>true or false</source>
        <translation>true か false</translation>
    </message>
    <message>
        <source>true: a login or password may be sent over plain http to a host other than this computer. Keep it false unless the blog offers no https.</source>
        <translation>true: このコンピューター以外のホストへ、平文の http でログイン名やパスワードを送ることを許します。ブログが https を使えない場合のほかは false のままにしてください。</translation>
    </message>
    <message>
        <source>楽天</source>
        <translation>楽天</translation>
    </message>
    <message>
        <source>楽天 block</source>
        <translation>楽天のブロック</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>The settings file &quot;%1&quot; could not be written. Check that you may write to its folder.</source>
        <translation>設定ファイル「%1」に書き込めませんでした。そのフォルダーに書き込めるか確認してください。</translation>
    </message>
</context>
<context>
    <name>vellumar::Form1</name>
    <message>
        <source>&amp;Tools</source>
        <translation>ツール(&amp;T)</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
</context>
<context>
    <name>vellumar::Form2</name>
    <message>
        <source>&amp;Tools</source>
        <translation>ツール(&amp;T)</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
</context>
<context>
    <name>vellumar::PreferencesWindow</name>
    <message>
        <source>Choose...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Default (%1)</source>
        <translation>既定値（%1）</translation>
    </message>
    <message>
        <source>Empties the fields of this tab, so that each takes its default. The secrets stay.</source>
        <translation>このタブの項目を空にし、それぞれ既定値を使うようにします。秘密の値はそのまま残します。</translation>
    </message>
    <message>
        <source>Keep a copy of the key in the key file for cron runs</source>
        <translation>cron での実行のために鍵のコピーを鍵ファイルに置く</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>既定値に戻す</translation>
    </message>
    <message>
        <source>Runs without the desktop keyring (cron) open the saved passwords with the key file. The copy is readable by you only (mode 0600).</source>
        <translation>デスクトップのキーリングがない実行（cron）は、鍵ファイルで保存パスワードを開きます。コピーはあなただけが読めます（モード 0600）。</translation>
    </message>
    <message>
        <source>Saved passwords</source>
        <translation>保存パスワード</translation>
    </message>
    <message>
        <source>The desktop keyring did not take the secrets (%1): %2.
They were written into the settings file &quot;%3&quot; instead, which only you may read.</source>
        <translation>デスクトップのキーリングが秘密の値（%1）を受け取りませんでした: %2。
代わりに設定ファイル「%3」に書きました。このファイルはあなただけが読めます。</translation>
    </message>
    <message>
        <source>The key that seals the saved passwords is %1.</source>
        <translation>保存パスワードを封じる鍵は%1。</translation>
    </message>
    <message>
        <source>The settings file holds secrets (%1) as plain text: move them into the desktop keyring with OK</source>
        <translation>設定ファイルに秘密の値（%1）が平文で書かれています。OK でデスクトップのキーリングへ移す</translation>
    </message>
    <message>
        <source>The settings were not saved.</source>
        <translation>設定は保存されませんでした。</translation>
    </message>
    <message>
        <source>Working folder</source>
        <translation>作業フォルダー</translation>
    </message>
    <message>
        <source>no desktop keyring is set up for the program</source>
        <translation>プログラムにデスクトップのキーリングが用意されていません</translation>
    </message>
    <message>
        <source>the wait for it was stopped</source>
        <translation>待つのを中止しました</translation>
    </message>
</context>
<context>
    <name>SettingsRepair</name>
    <message>
        <source>You can correct them with &quot;Open Preferences...&quot;; the program starts once they are saved.</source>
        <translation>「環境設定を開く...」で直せます。保存するとプログラムが始まります。</translation>
    </message>
    <message>
        <source>Open Preferences...</source>
        <translation>環境設定を開く...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
</context>
</TS>
