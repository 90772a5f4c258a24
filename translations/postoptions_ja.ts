<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AutoPost</name>
    <message>
        <source>Choose WordPress rows only (--rows), or post the others without a schedule.</source>
        <translation>WordPress の行だけを選ぶ (--rows) か、ほかの行は予約なしで投稿してください。</translation>
    </message>
    <message>
        <source>Only WordPress keeps drafts, and these rows go to other services: %1. Nothing was posted.</source>
        <translation>下書きを保存できるのは WordPress だけですが、次の行はほかのサービス向けです: %1。何も投稿していません。</translation>
    </message>
    <message>
        <source>Only WordPress publishes scheduled posts, and these rows go to other services: %1. Nothing was posted.</source>
        <translation>予約投稿ができるのは WordPress だけですが、次の行はほかのサービス向けです: %1。何も投稿していません。</translation>
    </message>
    <message>
        <source>The interval &quot;%1&quot; cannot be read: write days, hours or minutes such as 1d, 12h, 90m or 1d12h (more than 0, at most 366 days).</source>
        <translation>間隔「%1」を読み取れません。1d、12h、90m、1d12h のように日・時間・分で書いてください (0 より大きく 366 日以下)。</translation>
    </message>
    <message>
        <source>The start &quot;%1&quot; cannot be read: write a local date and time such as 2027-01-05T07:00, or tomorrow 07:00.</source>
        <translation>開始日時「%1」を読み取れません。2027-01-05T07:00 や tomorrow 07:00 のように、この PC の時刻で書いてください。</translation>
    </message>
    <message>
        <source>row %1 (%2)</source>
        <translation>行 %1 (%2)</translation>
    </message>
</context>
<context>
    <name>AutoPostCommand</name>
    <message>
        <source>scheduled for %1 (post id %2)</source>
        <translation>%1 に予約投稿 (投稿 ID %2)</translation>
    </message>
</context>
<context>
    <name>AutoPostWindow</name>
    <message>
        <source>(same as row %1)</source>
        <translation>(行 %1 と同じ内容)</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>カテゴリー</translation>
    </message>
    <message>
        <source>How to post the ticked rows</source>
        <translation>チェックした行の投稿のしかた</translation>
    </message>
    <message>
        <source>Not a row: the line has %1 of the 9 fields</source>
        <translation>行として読めません: 項目が 9 個ではなく %1 個です</translation>
    </message>
    <message>
        <source>Not posted</source>
        <translation>未投稿</translation>
    </message>
    <message>
        <source>Not posted (last run: %1)</source>
        <translation>未投稿 (前回: %1)</translation>
    </message>
    <message>
        <source>The interval &quot;%1&quot; cannot be read: write days, hours or minutes such as 1d, 12h or 90m.</source>
        <translation>間隔「%1」を読み取れません。1d、12h、90m のように日・時間・分で書いてください。</translation>
    </message>
    <message>
        <source>The time between two rows: 1d, 12h, 90m.</source>
        <translation>行と行の間隔: 1d (1 日)、12h (12 時間)、90m (90 分)。</translation>
    </message>
    <message>
        <source>every</source>
        <translation>間隔</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>--every needs --schedule START.</source>
        <translation>--every には --schedule START が必要です。</translation>
    </message>
    <message>
        <source>--schedule and --status draft do not go together: a scheduled post is published on time.</source>
        <translation>--schedule と --status draft は一緒に使えません。予約投稿は指定の時刻に公開されます。</translation>
    </message>
    <message>
        <source>--status takes publish or draft, not &quot;%1&quot;.</source>
        <translation>--status には publish か draft を指定してください (「%1」は使えません)。</translation>
    </message>
    <message>
        <source>DURATION</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>START</source>
        <translation>開始日時</translation>
    </message>
    <message>
        <source>STATUS</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Tags for every WordPress row, separated by commas.</source>
        <translation>WordPress のすべての行に付けるタグ (カンマ区切り) です。</translation>
    </message>
    <message>
        <source>The time between two scheduled rows: 1d, 12h, 90m (default: 1d).</source>
        <translation>予約投稿の行と行の間隔です: 1d、12h、90m (既定: 1d)。</translation>
    </message>
    <message>
        <source>WordPress rows as scheduled posts, the first at START (local time: 2027-01-05T07:00 or &quot;tomorrow 07:00&quot;).</source>
        <translation>WordPress の行を予約投稿にします。最初の行は開始日時に公開されます (この PC の時刻: 2027-01-05T07:00 や &quot;tomorrow 07:00&quot;)。</translation>
    </message>
    <message>
        <source>publish (the default) or draft: save every WordPress row as a draft.</source>
        <translation>publish (既定) か draft です。draft では WordPress の行をすべて下書きとして保存します。</translation>
    </message>
</context>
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
    <name>Form1</name>
    <message>
        <source>No row is ticked: tick the rows to post, then press 自動投稿実行.</source>
        <translation>チェックした行がありません。投稿する行にチェックを付けてから「自動投稿実行」を押してください。</translation>
    </message>
    <message>
        <source>Remove row(s) %1 from wp.csv? The file as it is now is kept as wp.csv.bak.</source>
        <translation>wp.csv から行 %1 を削除しますか？ 今のファイルは wp.csv.bak として残します。</translation>
    </message>
    <message>
        <source>The rows could not be removed.</source>
        <translation>行を削除できませんでした。</translation>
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
    <name>SavedRowList</name>
    <message>
        <source>Check the working folder&apos;s permissions and free space.</source>
        <translation>作業フォルダーの権限と空き容量を確かめてください。</translation>
    </message>
    <message>
        <source>Row %1 is not in the file &quot;%2&quot;; nothing was removed.</source>
        <translation>行 %1 はファイル「%2」にありません。何も削除していません。</translation>
    </message>
    <message>
        <source>Save the fields with &quot;設定保存&quot; in the editor first.</source>
        <translation>先に編集画面の「設定保存」で入力内容を保存してください。</translation>
    </message>
    <message>
        <source>The copy &quot;%1&quot; could not be made, so nothing was changed.</source>
        <translation>控え「%1」を作れなかったため、何も変更していません。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be rewritten; it is unchanged.</source>
        <translation>ファイル「%1」を書き換えられませんでした。ファイルは元のままです。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation>ファイル「%1」がありません。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; holds no complete saved field set.</source>
        <translation>ファイル「%1」には完全な保存行がありません。</translation>
    </message>
    <message>
        <source>The rows of &quot;%1&quot; could not be written back: a field holds a double quote the file cannot carry. Nothing was changed.</source>
        <translation>「%1」の行を書き戻せませんでした。このファイル形式で扱えないダブルクォートを含む項目があります。何も変更していません。</translation>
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
        <source>The featured image was uploaded (attachment id %1) and stays in the blog&apos;s media library.</source>
        <translation>アイキャッチ画像はアップロード済みで (添付ファイル ID %1)、ブログのメディアライブラリに残っています。</translation>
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
        <source>The featured image was uploaded (media id %1) and stays in the blog&apos;s media library.</source>
        <translation>アイキャッチ画像はアップロード済みで (メディア ID %1)、ブログのメディアライブラリに残っています。</translation>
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
