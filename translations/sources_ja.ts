<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Sources</name>
    <message>
        <source>Amazon answered that there were too many calls (HTTP status 429). Wait a while and try again.</source>
        <translation>Amazon から呼び出しが多すぎるとの答えがありました (HTTP ステータス 429)。しばらく待ってからもう一度試してください。</translation>
    </message>
    <message>
        <source>Amazon did not accept the credential. Check the settings ids/amazon_credential_id, ids/amazon_credential_secret and ids/amazon_credential_version (Associates Central, Tools, Creators API).</source>
        <translation>Amazon がクレデンシャルを受け付けませんでした。設定 ids/amazon_credential_id、ids/amazon_credential_secret、ids/amazon_credential_version を確かめてください (アソシエイト・セントラルの「ツール」→「Creators API」に表示されます)。</translation>
    </message>
    <message>
        <source>Amazon did not give access to the Creators API (HTTP status %1). Amazon allows the API only to associates with qualifying sales in the recent past: see Associates Central. Check also the setting ids/amazon_credential_id.</source>
        <translation>Amazon が Creators API の利用を認めませんでした (HTTP ステータス %1)。Amazon は直近に対象となる売上があるアソシエイトにだけ API を使わせます。アソシエイト・セントラルで確かめてください。設定 ids/amazon_credential_id も確かめてください。</translation>
    </message>
    <message>
        <source>Amazon's Creators API is not working at the moment (HTTP status %1). Try again later.</source>
        <translation>Amazon の Creators API が現在使えません (HTTP ステータス %1)。時間をおいてもう一度試してください。</translation>
    </message>
    <message>
        <source>Amazon's answer could not be read. Check the setting services/amazon_creators_endpoint.</source>
        <translation>Amazon の答えを読み取れませんでした。設定 services/amazon_creators_endpoint を確かめてください。</translation>
    </message>
    <message>
        <source>Amazon's token service gave no token. Check the setting services/amazon_token_endpoint.</source>
        <translation>Amazon のトークンサービスがトークンを返しませんでした。設定 services/amazon_token_endpoint を確かめてください。</translation>
    </message>
    <message>
        <source>Blog search (feed)</source>
        <translation>ブログ検索 (フィード) で検索中</translation>
    </message>
    <message>
        <source>Blog search: the feed could not be read, so the article has no blog-search block. Check the setting services/blog_search_template.</source>
        <translation>ブログ検索: フィードを読めなかったため、記事にブログ検索のブロックはありません。設定 services/blog_search_template を確かめてください。</translation>
    </message>
    <message>
        <source>Check the associate tag and the settings services/amazon_creators_endpoint and services/amazon_marketplace.</source>
        <translation>アソシエイトタグと、設定 services/amazon_creators_endpoint、services/amazon_marketplace を確かめてください。</translation>
    </message>
    <message>
        <source>Check the setting services/amazon_token_endpoint, or try again later.</source>
        <translation>設定 services/amazon_token_endpoint を確かめるか、時間をおいてもう一度試してください。</translation>
    </message>
    <message>
        <source>Check the setting services/rakuten_ichiba_endpoint.</source>
        <translation>設定 services/rakuten_ichiba_endpoint を確かめてください。</translation>
    </message>
    <message>
        <source>Getting an Amazon token (Creators API)</source>
        <translation>Amazon (Creators API) のトークンを取得中</translation>
    </message>
    <message>
        <source>No associate tag: type yours into 「amazonアソシエイト」 or set ids/amazon_associate_tag.</source>
        <translation>アソシエイトタグがありません。「amazonアソシエイト」にご自分のタグを入れるか、設定 ids/amazon_associate_tag を入れてください。</translation>
    </message>
    <message>
        <source>Rakuten answered that there were too many calls (HTTP status 429). Wait a while and try again.</source>
        <translation>楽天から呼び出しが多すぎるとの答えがありました (HTTP ステータス 429)。しばらく待ってからもう一度試してください。</translation>
    </message>
    <message>
        <source>Rakuten did not accept the search request. Check the settings ids/rakuten_application_id and services/rakuten_ichiba_endpoint.</source>
        <translation>楽天が検索の要求を受け付けませんでした。設定 ids/rakuten_application_id と services/rakuten_ichiba_endpoint を確かめてください。</translation>
    </message>
    <message>
        <source>Rakuten refused the call: the app address was not sent or is not the one registered with Rakuten. Set ids/rakuten_app_url to the app URL registered on Rakuten's platform.</source>
        <translation>楽天が呼び出しを拒否しました。アプリの URL が送られていないか、楽天に登録した URL と違います。設定 ids/rakuten_app_url に、楽天で登録したアプリの URL を入れてください。</translation>
    </message>
    <message>
        <source>Rakuten refused the key. Check the settings ids/rakuten_application_id and ids/rakuten_access_key (the values of the app registered on Rakuten's platform).</source>
        <translation>楽天がキーを受け付けませんでした。設定 ids/rakuten_application_id と ids/rakuten_access_key (楽天で登録したアプリの値) を確かめてください。</translation>
    </message>
    <message>
        <source>Rakuten's answer could not be read. Check the setting services/rakuten_ichiba_endpoint.</source>
        <translation>楽天の答えを読み取れませんでした。設定 services/rakuten_ichiba_endpoint を確かめてください。</translation>
    </message>
    <message>
        <source>Rakuten's item search is not working at the moment (HTTP status %1). Try again later.</source>
        <translation>楽天の商品検索が現在使えません (HTTP ステータス %1)。時間をおいてもう一度試してください。</translation>
    </message>
    <message>
        <source>Reading the YouTube video (oEmbed)</source>
        <translation>YouTube (oEmbed) で動画を取得中</translation>
    </message>
    <message>
        <source>Searching Amazon (Creators API)</source>
        <translation>Amazon (Creators API) で検索中</translation>
    </message>
    <message>
        <source>Searching Amazon (Creators API); 「取込数」 %1 taken as %2 (1 to 10)</source>
        <translation>Amazon (Creators API) で検索中 (「取込数」 %1 は 1〜10 に合わせて %2 にしました)</translation>
    </message>
    <message>
        <source>Searching Rakuten (item search API)</source>
        <translation>楽天 (商品検索 API) で検索中</translation>
    </message>
    <message>
        <source>Searching Rakuten (item search API); 「取込数」 %1 taken as %2 (1 to 30)</source>
        <translation>楽天 (商品検索 API) で検索中 (「取込数」 %1 は 1〜30 に合わせて %2 にしました)</translation>
    </message>
    <message>
        <source>Searching YouTube (Data API)</source>
        <translation>YouTube (Data API) で検索中</translation>
    </message>
    <message>
        <source>The Amazon item search (Creators API) failed.</source>
        <translation>Amazon の商品検索 (Creators API) に失敗しました。</translation>
    </message>
    <message>
        <source>The Creators API needs the settings ids/amazon_credential_id and ids/amazon_credential_secret (Associates Central, Tools, Creators API).</source>
        <translation>Creators API を使うには設定 ids/amazon_credential_id と ids/amazon_credential_secret が必要です (アソシエイト・セントラルの「ツール」→「Creators API」で作成します)。</translation>
    </message>
    <message>
        <source>The Rakuten item search (item search API) failed.</source>
        <translation>楽天の商品検索 (商品検索 API) に失敗しました。</translation>
    </message>
    <message>
        <source>The block files could not be written in the working folder.</source>
        <translation>作業フォルダーにブロックのファイルを書き込めませんでした。</translation>
    </message>
    <message>
        <source>The item search API needs the settings ids/rakuten_application_id and ids/rakuten_access_key: the values of the app registered on Rakuten's platform.</source>
        <translation>商品検索 API を使うには設定 ids/rakuten_application_id と ids/rakuten_access_key が必要です。楽天で登録したアプリの値を入れてください。</translation>
    </message>
    <message>
        <source>The setting ids/amazon_credential_version is &quot;%1&quot;, which is not a Creators API version. Use the version shown beside the credential (2.1, 2.2, 2.3, 3.1, 3.2 or 3.3).</source>
        <translation>設定 ids/amazon_credential_version の値「%1」は Creators API のバージョンではありません。クレデンシャルの横に表示されるバージョン (2.1、2.2、2.3、3.1、3.2、3.3 のどれか) を入れてください。</translation>
    </message>
    <message>
        <source>YouTube: no video was found for the keyword.</source>
        <translation>YouTube: キーワードに合う動画が見つかりませんでした。</translation>
    </message>
    <message>
        <source>YouTube: oEmbed answered with HTTP status %1.</source>
        <translation>YouTube: oEmbed が HTTP ステータス %1 を返しました。</translation>
    </message>
    <message>
        <source>YouTube: the API key was refused. Check the setting ids/youtube_api_key (a key for the YouTube Data API v3).</source>
        <translation>YouTube: API キーが受け付けられませんでした。設定 ids/youtube_api_key (YouTube Data API v3 のキー) を確かめてください。</translation>
    </message>
    <message>
        <source>YouTube: the Data API needs an API key in the setting ids/youtube_api_key.</source>
        <translation>YouTube: Data API を使うには設定 ids/youtube_api_key に API キーが必要です。</translation>
    </message>
    <message>
        <source>YouTube: the lookup failed.</source>
        <translation>YouTube: 動画を探せませんでした。</translation>
    </message>
    <message>
        <source>YouTube: the oEmbed answer held no embed code.</source>
        <translation>YouTube: oEmbed の答えに埋め込みコードがありませんでした。</translation>
    </message>
    <message>
        <source>YouTube: the search answered with HTTP status %1.</source>
        <translation>YouTube: 検索が HTTP ステータス %1 を返しました。</translation>
    </message>
    <message>
        <source>YouTube: the video address cannot be embedded (no such video, a private one, or embedding is switched off for it).</source>
        <translation>YouTube: この動画のアドレスは埋め込めません (動画がない、非公開、または埋め込みが許可されていません)。</translation>
    </message>
    <message>
        <source>YouTube: today's searches of the API key are used up (YouTube allows 100 searches a day per key). Try again tomorrow, or type a video address into the YouTube box.</source>
        <translation>YouTube: この API キーの今日の検索回数を使い切りました (YouTube の検索は 1 つのキーで 1 日 100 回までです)。明日もう一度試すか、YouTube の欄に動画のアドレスを入れてください。</translation>
    </message>
</context>
</TS>
