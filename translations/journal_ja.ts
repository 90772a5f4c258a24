<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AutoPost</name>
    <message>
        <source>Row %1 of &quot;%2&quot; has %3 items instead of 9, so it was not posted and none of its fields was used.
A comma too many or too few, or a row split over two lines, shifts its fields (the password would stand in the address). Correct the row in the file, or load it in the editor and save it again with &quot;設定保存&quot;.</source>
        <translation>「%2」の %1 行目は項目が 9 個ではなく %3 個なので、投稿せず、その項目も一切使いませんでした。
コンマの過不足や 2 行に分かれた行があると項目がずれます (パスワードがアドレスの位置に来ます)。ファイルのその行を直すか、エディターで読み込んで「設定保存」で保存し直してください。</translation>
    </message>
    <message>
        <source>Row %1 was stopped while it was being posted to %2, so %3 may already be on the blog.</source>
        <translation>%1 行目は %2 へ投稿を送っている途中で停止したため、%3 がすでにブログに載っている可能性があります。</translation>
    </message>
    <message>
        <source>Row %1 was sent to %2 but no answer came back, so %3 may already be on the blog.</source>
        <translation>%1 行目は %2 へ送りましたが応答がなかったため、%3 がすでにブログに載っている可能性があります。</translation>
    </message>
    <message>
        <source>Look at the blog. If it is not there, post the row again with &quot;vellumar autopost --again --rows %1&quot;; until then it is skipped.</source>
        <translation>ブログを確かめてください。載っていなければ「vellumar autopost --again --rows %1」でもう一度投稿してください。それまでこの行は飛ばします。</translation>
    </message>
    <message>
        <source>going on with the draft (post id %1) an earlier run left</source>
        <translation>前回の実行が残した下書き (投稿 ID %1) の続きから投稿中</translation>
    </message>
    <message>
        <source>the article &quot;%1&quot;</source>
        <translation>記事「%1」</translation>
    </message>
    <message>
        <source>the article &quot;%1&quot; (post id %2)</source>
        <translation>記事「%1」(投稿 ID %2)</translation>
    </message>
</context>
<context>
    <name>AutoPostCommand</name>
    <message>
        <source>, may have been posted %1 (look at the blog)</source>
        <translation>、投稿済みかもしれないもの %1 (ブログを確かめてください)</translation>
    </message>
    <message>
        <source>may have been posted: %1</source>
        <translation>投稿済みかもしれません: %1</translation>
    </message>
    <message>
        <source>stopped: %1</source>
        <translation>停止: %1</translation>
    </message>
</context>
<context>
    <name>AutoPostWindow</name>
    <message>
        <source>May have been posted: %1</source>
        <translation>投稿済みかもしれません: %1</translation>
    </message>
    <message>
        <source>Stopped: %1</source>
        <translation>停止: %1</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>%1 row(s) may have been posted: look at the blog.</source>
        <translation>%1 行は投稿済みかもしれません。ブログを確かめてください。</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>A draft may have been left on WordPress: the request that makes it had been sent. Look at the blog's drafts.</source>
        <translation>WordPress に下書きが残っている可能性があります。下書きを作る要求は送信済みでした。ブログの下書きを確かめてください。</translation>
    </message>
</context>
<context>
    <name>WordPress</name>
    <message>
        <source>The draft to continue has no valid post id (&quot;%1&quot;).</source>
        <translation>続きを投稿する下書きの投稿 ID (「%1」) が正しくありません。</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Post rows that the journal holds as published or as uncertain (maybe posted).</source>
        <translation>ジャーナルで投稿済み、または投稿済みかもしれない (不明) とされた行も投稿します。</translation>
    </message>
</context>
</TS>
