<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Compose</name>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>The post options (%1) apply to WordPress only and were not used.</source>
        <translation>投稿オプション (%1) は WordPress でだけ使えるため、使いませんでした。</translation>
    </message>
    <message>
        <source>The post was saved as a draft.</source>
        <translation>下書きとして保存しました。</translation>
    </message>
    <message>
        <source>The post was scheduled.</source>
        <translation>予約投稿しました。</translation>
    </message>
    <message>
        <source>draft</source>
        <translation>下書き</translation>
    </message>
    <message>
        <source>featured image</source>
        <translation>アイキャッチ画像</translation>
    </message>
    <message>
        <source>scheduled date</source>
        <translation>予約日時</translation>
    </message>
    <message>
        <source>tags</source>
        <translation>タグ</translation>
    </message>
</context>
<context>
    <name>PostOptions</name>
    <message>
        <source>Choose a JPEG, PNG, GIF or WebP file of at most %1 MB in 「投稿オプション」.</source>
        <translation>「投稿オプション」で %1 MB 以下の JPEG、PNG、GIF または WebP のファイルを選んでください。</translation>
    </message>
    <message>
        <source>Post id %1; it is not published.</source>
        <translation>投稿 ID %1 (公開はしていません)。</translation>
    </message>
    <message>
        <source>Set a time at least one minute from now in 「投稿オプション」.</source>
        <translation>「投稿オプション」で今から 1 分以上先の日時を指定してください。</translation>
    </message>
    <message>
        <source>The featured image cannot be used.</source>
        <translation>アイキャッチ画像を使えません。</translation>
    </message>
    <message>
        <source>The post cannot be scheduled.</source>
        <translation>予約投稿できません。</translation>
    </message>
    <message>
        <source>WordPress publishes the post (post id %1) at %2.</source>
        <translation>WordPress が %2 に公開します (投稿 ID %1)。</translation>
    </message>
    <message>
        <source>the file cannot be read (%1).</source>
        <translation>ファイルを読めません (%1)。</translation>
    </message>
    <message>
        <source>the file does not exist.</source>
        <translation>ファイルがありません。</translation>
    </message>
    <message>
        <source>the file grew beyond %1 MB while it was read.</source>
        <translation>読み込み中にファイルが %1 MB を超えました。</translation>
    </message>
    <message>
        <source>the file is %1 MB, more than the %2 MB allowed.</source>
        <translation>ファイルが %1 MB あり、上限の %2 MB を超えています。</translation>
    </message>
    <message>
        <source>the file is empty.</source>
        <translation>ファイルが空です。</translation>
    </message>
    <message>
        <source>the file is not a JPEG, PNG, GIF or WebP image.</source>
        <translation>JPEG、PNG、GIF、WebP のどの画像でもありません。</translation>
    </message>
    <message>
        <source>「アイキャッチ画像」 &quot;%1&quot;: %2</source>
        <translation>「アイキャッチ画像」の「%1」: %2</translation>
    </message>
    <message>
        <source>「予約日時」 (%1) is not in the future.</source>
        <translation>「予約日時」(%1) が未来の日時ではありません。</translation>
    </message>
    <message>
        <source>「予約日時」 is empty. Set the date and time of publication in 「投稿オプション」.</source>
        <translation>「予約日時」が空です。「投稿オプション」で公開する日時を指定してください。</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>(none)</source>
        <translation>(なし)</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>カテゴリー</translation>
    </message>
    <message>
        <source>Check the working folder&apos;s permissions and free space.</source>
        <translation>作業フォルダーの権限と空き容量を確かめてください。</translation>
    </message>
    <message>
        <source>Featured image</source>
        <translation>アイキャッチ画像</translation>
    </message>
    <message>
        <source>Preview: nothing has been posted.</source>
        <translation>プレビューです。まだ何も投稿していません。</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>投稿先</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>公開状態</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>タグ</translation>
    </message>
    <message>
        <source>The preview could not be written to &quot;%1&quot;.</source>
        <translation>プレビューを「%1」に書き込めませんでした。</translation>
    </message>
    <message>
        <source>draft</source>
        <translation>下書き</translation>
    </message>
    <message>
        <source>published at once</source>
        <translation>すぐに公開</translation>
    </message>
    <message>
        <source>scheduled for %1</source>
        <translation>%1 に予約投稿</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>WordPress: uploading the featured image</source>
        <translation>WordPress: アイキャッチ画像をアップロード</translation>
    </message>
</context>
<context>
    <name>WordPress</name>
    <message>
        <source>(%1 bytes of image data left out)</source>
        <translation>(画像データ %1 バイトは省略)</translation>
    </message>
    <message>
        <source>Log in with an account that has the role of author, editor or administrator, or choose no featured image in 「投稿オプション」.</source>
        <translation>投稿者・編集者・管理者の権限を持つアカウントでログインするか、「投稿オプション」でアイキャッチ画像を外してください。</translation>
    </message>
    <message>
        <source>No attachment id could be read from the blog&apos;s answer.</source>
        <translation>ブログの応答から添付ファイルの ID を読み取れませんでした。</translation>
    </message>
    <message>
        <source>The account may not upload files to this blog, so the featured image cannot be set.</source>
        <translation>このアカウントにはこのブログへファイルをアップロードする権限がないため、アイキャッチ画像を設定できません。</translation>
    </message>
    <message>
        <source>uploading the featured image</source>
        <translation>アイキャッチ画像をアップロード</translation>
    </message>
</context>
<context>
    <name>WordPressRest</name>
    <message>
        <source>(%1 bytes of file data left out)</source>
        <translation>(ファイルデータ %1 バイトは省略)</translation>
    </message>
    <message>
        <source>Log in with an account that may do this (an editor or administrator), or leave the option out in 「投稿オプション」.</source>
        <translation>その権限を持つアカウント (編集者または管理者) でログインするか、「投稿オプション」でそのオプションを外してください。</translation>
    </message>
    <message>
        <source>Look at the post in the blog&apos;s admin pages.</source>
        <translation>ブログの管理画面で投稿を確かめてください。</translation>
    </message>
    <message>
        <source>Setting the tags</source>
        <translation>タグを設定中</translation>
    </message>
    <message>
        <source>The account may not upload files to this blog, so the featured image cannot be set.</source>
        <translation>このアカウントにはこのブログへファイルをアップロードする権限がないため、アイキャッチ画像を設定できません。</translation>
    </message>
    <message>
        <source>The blog has no tag &quot;%1&quot; yet, and the account may not create tags.</source>
        <translation>ブログにタグ「%1」がまだなく、このアカウントにはタグを作る権限がありません。</translation>
    </message>
    <message>
        <source>Uploading the featured image</source>
        <translation>アイキャッチ画像をアップロード中</translation>
    </message>
    <message>
        <source>WordPress answered without the id of the new tag &quot;%1&quot;.</source>
        <translation>WordPress の応答に新しいタグ「%1」の ID がありませんでした。</translation>
    </message>
    <message>
        <source>WordPress answered without the id of the uploaded image.</source>
        <translation>WordPress の応答にアップロードした画像の ID がありませんでした。</translation>
    </message>
    <message>
        <source>WordPress saved the post (post id %1) with the status &quot;%2&quot; instead of &quot;%3&quot;.</source>
        <translation>WordPress は投稿 (投稿 ID %1) を「%3」ではなく「%2」の状態で保存しました。</translation>
    </message>
    <message>
        <source>setting the tags</source>
        <translation>タグの設定</translation>
    </message>
    <message>
        <source>uploading the featured image</source>
        <translation>アイキャッチ画像のアップロード</translation>
    </message>
</context>
<context>
    <name>vellumar::Form2</name>
    <message>
        <source>Composing the preview</source>
        <translation>プレビューを作成中</translation>
    </message>
</context>
<context>
    <name>vellumar::PostOptionsDialog</name>
    <message>
        <source>Choose...</source>
        <translation>選択...</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation>下書き</translation>
    </message>
    <message>
        <source>Featured image: %1</source>
        <translation>アイキャッチ画像: %1</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.jpeg *.png *.gif *.webp)</source>
        <translation>画像ファイル (*.jpg *.jpeg *.png *.gif *.webp)</translation>
    </message>
    <message>
        <source>No featured image</source>
        <translation>アイキャッチ画像なし</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Scheduled for %1</source>
        <translation>予約投稿 %1</translation>
    </message>
    <message>
        <source>Tags separated by commas (WordPress only)</source>
        <translation>タグをカンマ区切りで (WordPress のみ)</translation>
    </message>
    <message>
        <source>Tags: %1</source>
        <translation>タグ: %1</translation>
    </message>
</context>
</TS>
