<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AutoPost</name>
    <message>
        <source>
Row %1 was published, but the journal does not say so: do not post it again.</source>
        <translation>
行 %1 は投稿されましたが、ジャーナルに記録できませんでした。この行をもう一度投稿しないでください。</translation>
    </message>
    <message>
        <source>Another auto-posting run (process %1) is using the working folder &quot;%2&quot;.
Wait until it has ended, or stop it, and start again.</source>
        <translation>別の自動投稿 (プロセス %1) が作業フォルダー「%2」を使っています。
その実行が終わるまで待つか停止してから、もう一度始めてください。</translation>
    </message>
    <message>
        <source>DTI blog</source>
        <translation>DTIブログ</translation>
    </message>
    <message>
        <source>Row %1 is not in the file &quot;%2&quot;: it holds rows 1 to %3. Nothing was posted.</source>
        <translation>行 %1 はファイル「%2」にありません。このファイルにあるのは行 1 から %3 までです。何も投稿していません。</translation>
    </message>
    <message>
        <source>The row list &quot;%1&quot; cannot be read: &quot;%2&quot; is not a row number (rows are numbered from 1; write for example 1,3,5-7).</source>
        <translation>行の指定「%1」を読めません。「%2」は行番号ではありません (行番号は 1 から数えます。例: 1,3,5-7)。</translation>
    </message>
    <message>
        <source>The row list &quot;%1&quot; cannot be read: the range &quot;%2&quot; is too long.</source>
        <translation>行の指定「%1」を読めません。範囲「%2」が長すぎます。</translation>
    </message>
    <message>
        <source>The row list &quot;%1&quot; cannot be read: the range &quot;%2&quot; runs backwards.</source>
        <translation>行の指定「%1」を読めません。範囲「%2」は終わりが始まりより前です。</translation>
    </message>
    <message>
        <source>The saved password of this row cannot be opened: it was sealed with another key (the key file &quot;%1&quot; is missing or different).
Load the row in the editor, type the password again and save it with &quot;設定保存&quot;.</source>
        <translation>この行に保存されたパスワードを開けません。別の鍵で保護されています (鍵ファイル「%1」がないか、別のものです)。
設定画面でこの行を読み込み、パスワードを入力し直して「設定保存」で保存してください。</translation>
    </message>
    <message>
        <source>already published (see the journal)</source>
        <translation>投稿済み (ジャーナル参照)</translation>
    </message>
    <message>
        <source>stopped on request</source>
        <translation>停止の指示で中止しました</translation>
    </message>
</context>
<context>
    <name>AutoPostCommand</name>
    <message>
        <source>== row %1
service: %2
url: %3
title: %4
category: %5
body:
%6

</source>
        <translation>== 行 %1
サービス: %2
URL: %3
タイトル: %4
カテゴリー: %5
本文:
%6

</translation>
    </message>
    <message>
        <source>Auto-posting was stopped.</source>
        <translation>自動投稿を停止しました。</translation>
    </message>
    <message>
        <source>Stopped: %1 row(s) were not posted; start the run again to post them.</source>
        <translation>停止しました。%1 行は投稿していません。もう一度実行すると投稿します。</translation>
    </message>
    <message>
        <source>composed (dry run: nothing was posted)</source>
        <translation>記事を作成 (試行のため投稿していません)</translation>
    </message>
    <message>
        <source>dry run: composed %1, failed %2; nothing was posted</source>
        <translation>試行: 作成 %1、失敗 %2。何も投稿していません</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>失敗: %1</translation>
    </message>
    <message>
        <source>published</source>
        <translation>投稿済み</translation>
    </message>
    <message>
        <source>published %1, skipped %2, failed %3</source>
        <translation>投稿 %1、スキップ %2、失敗 %3</translation>
    </message>
    <message>
        <source>published (post id %1)</source>
        <translation>投稿済み (投稿 ID %1)</translation>
    </message>
    <message>
        <source>row %1 (%2): %3</source>
        <translation>行 %1 (%2): %3</translation>
    </message>
    <message>
        <source>row %1 (%2/%3)</source>
        <translation>行 %1 (%2/%3)</translation>
    </message>
    <message>
        <source>skipped: %1</source>
        <translation>スキップ: %1</translation>
    </message>
    <message>
        <source>started &quot;%1&quot;</source>
        <translation>開始「%1」</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>注意: %1</translation>
    </message>
</context>
<context>
    <name>AutoPostJournal</name>
    <message>
        <source>The auto-posting journal &quot;%1&quot; could not be flushed to disk (up to row %2).
Check the free space of the working folder.
詳細: %3</source>
        <translation>自動投稿ジャーナル「%1」をディスクに書き出せませんでした (行 %2 まで)。
作業フォルダーの空き容量を確かめてください。
詳細: %3</translation>
    </message>
    <message>
        <source>Line %1 of the auto-posting journal &quot;%2&quot; cannot be read and is ignored; it is kept as it is.</source>
        <translation>自動投稿ジャーナル「%2」の %1 行目を読めないため無視します。行はそのまま残します。</translation>
    </message>
    <message>
        <source>The auto-posting journal &quot;%1&quot; could not be opened for writing, so nothing was posted.
Check the working folder&apos;s permissions and free space.
詳細: %2</source>
        <translation>自動投稿ジャーナル「%1」を書き込み用に開けなかったため、何も投稿していません。
作業フォルダーの権限と空き容量を確かめてください。
詳細: %2</translation>
    </message>
    <message>
        <source>The auto-posting journal &quot;%1&quot; could not be read.
Check the file&apos;s permissions.
詳細: %2</source>
        <translation>自動投稿ジャーナル「%1」を読めませんでした。
ファイルの権限を確かめてください。
詳細: %2</translation>
    </message>
    <message>
        <source>The auto-posting journal &quot;%1&quot; could not be written (row %2, %3).
Check the free space of the working folder.
詳細: %4</source>
        <translation>自動投稿ジャーナル「%1」に書き込めませんでした (行 %2、%3)。
作業フォルダーの空き容量を確かめてください。
詳細: %4</translation>
    </message>
</context>
<context>
    <name>AutoPostWindow</name>
    <message>
        <source>Auto-posting - Vellumar</source>
        <translation>自動投稿 - Vellumar</translation>
    </message>
    <message>
        <source>Composed (nothing posted)</source>
        <translation>作成のみ (投稿なし)</translation>
    </message>
    <message>
        <source>Elapsed %1:%2</source>
        <translation>経過時間 %1:%2</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>失敗: %1</translation>
    </message>
    <message>
        <source>Published</source>
        <translation>投稿済み</translation>
    </message>
    <message>
        <source>Published %1</source>
        <translation>投稿済み %1</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>Running: %1</source>
        <translation>実行中: %1</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>サービス</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>待機</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>--interval takes a number of seconds from %1 to %2, not &quot;%3&quot;.</source>
        <translation>--interval には %1 から %2 までの秒数を指定してください (指定値「%3」)。</translation>
    </message>
    <message>
        <source>Compose each row and print it to stdout; post nothing.</source>
        <translation>各行の記事を作成して標準出力に書き出します。投稿はしません。</translation>
    </message>
    <message>
        <source>LIST</source>
        <translation>一覧</translation>
    </message>
    <message>
        <source>Only these rows, numbered from 1, e.g. 1,3,5-7.</source>
        <translation>指定した行だけを投稿します (1 から数えます。例: 1,3,5-7)。</translation>
    </message>
    <message>
        <source>Options are only taken by a command; start the windows without arguments.</source>
        <translation>オプションはコマンドと一緒に指定してください。画面を開くときは引数なしで起動します。</translation>
    </message>
    <message>
        <source>PATH</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>Run &quot;vellumar --help&quot; for the options.</source>
        <translation>オプションは「vellumar --help」で確かめられます。</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Seconds to wait between two rows (default: autopost/interval_s).</source>
        <translation>行と行の間に待つ秒数 (既定値: autopost/interval_s)。</translation>
    </message>
    <message>
        <source>The rows file (default: wp.csv in the working folder).</source>
        <translation>投稿する行のファイル (既定値: 作業フォルダーの wp.csv)。</translation>
    </message>
    <message>
        <source>Unexpected argument &quot;%1&quot;.</source>
        <translation>余分な引数「%1」があります。</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;.</source>
        <translation>「%1」というコマンドはありません。</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Auto-posting could not start.</source>
        <translation>自動投稿を始められませんでした。</translation>
    </message>
    <message>
        <source>Auto-posting has ended: published %1, skipped %2, failed %3.</source>
        <translation>自動投稿が終わりました。投稿 %1、スキップ %2、失敗 %3 です。</translation>
    </message>
    <message>
        <source>Auto-posting was stopped.</source>
        <translation>自動投稿を停止しました。</translation>
    </message>
    <message>
        <source>Row %1 (%2): %3</source>
        <translation>行 %1 (%2): %3</translation>
    </message>
    <message>
        <source>The run was stopped; the rows not posted are posted by the next run.</source>
        <translation>途中で停止しました。投稿していない行は次の実行で投稿します。</translation>
    </message>
</context>
</TS>
