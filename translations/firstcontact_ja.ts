<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [%2]</source>
        <translation>使い方: %1 [%2]</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>このヘルプを表示します。</translation>
    </message>
    <message>
        <source>Shows the version.</source>
        <translation>バージョン情報を表示します。</translation>
    </message>
    <message>
        <source>Vellumar, a desktop blogging tool. Without arguments it opens its launcher window.</source>
        <translation>Vellumar はデスクトップのブログ投稿ツールです。引数なしで起動すると最初の画面を開きます。</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>コマンド:</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>Publishes the saved field sets of wp.csv one after another, without a window.</source>
        <translation>wp.csv に保存した行を画面なしで 1 行ずつ投稿します。</translation>
    </message>
    <message>
        <source>There is no option &quot;%1&quot;.</source>
        <translation>「%1」というオプションはありません。</translation>
    </message>
    <message>
        <source>The option &quot;--%1&quot; takes no value (given &quot;%2&quot;).</source>
        <translation>オプション「--%1」には値を付けません (指定値「%2」)。</translation>
    </message>
    <message>
        <source>The option &quot;--%1&quot; needs a value: --%1 %2.</source>
        <translation>オプション「--%1」には値が必要です (「--%1 %2」の形で指定してください)。</translation>
    </message>
    <message>
        <source>The command line cannot be read (%1).</source>
        <translation>コマンドラインを読めません (%1)。</translation>
    </message>
</context>
<context>
    <name>AutoPost</name>
    <message>
        <source>Auto-posting could not start.</source>
        <translation>自動投稿を始められませんでした。</translation>
    </message>
    <message>
        <source>Name the rows file with --file, or leave --file out to use wp.csv of the working folder.</source>
        <translation>--file には投稿する行のファイルを指定してください。--file を付けなければ作業フォルダーの wp.csv を使います。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; does not exist.
Save the fields with &quot;設定保存&quot; in the editor first.</source>
        <translation>ファイル「%1」がありません。
先に設定画面の「設定保存」で入力内容を保存してください。</translation>
    </message>
    <message>
        <source>Or name another file with --file.</source>
        <translation>または --file で別のファイルを指定してください。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a rows file.</source>
        <translation>「%1」はフォルダーです。投稿する行のファイルではありません。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file (a named pipe, a device or a broken link), so it cannot be read as a rows file.</source>
        <translation>「%1」は通常のファイルではない (名前付きパイプ、デバイス、リンク先のないリンクのいずれか) ため、投稿する行のファイルとして読めません。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; holds no complete saved field set.</source>
        <translation>ファイル「%1」には完全な保存データが 1 行もありません。</translation>
    </message>
    <message>
        <source>The row list &quot;%1&quot; cannot be read: the row number &quot;%2&quot; is too large.</source>
        <translation>行の指定「%1」を読めません。行番号「%2」が大きすぎます。</translation>
    </message>
    <message>
        <source>The row list &quot;%1&quot; cannot be read: &quot;%2&quot; is below 1 (rows are numbered from 1).</source>
        <translation>行の指定「%1」を読めません。「%2」は 1 より小さい数です (行番号は 1 から数えます)。</translation>
    </message>
</context>
<context>
    <name>AutoPostJournal</name>
    <message>
        <source>The last line (line %1) of the auto-posting journal &quot;%2&quot; is cut off: the program probably ended while writing it. The line is ignored and left out when the journal is next written, every other line kept; nothing needs to be done. The rows it was about are posted again only if no other line says they were published.</source>
        <translation>自動投稿ジャーナル「%2」の最後の行 (%1 行目) が途中で切れています。書き込み中にプログラムが終了したようです。この行は無視し、次にジャーナルに書き込むときに取り除きます (ほかの行はすべて残します)。何もする必要はありません。この行が記録していた行は、ほかの行に投稿済みと記録されていなければ、もう一度投稿します。</translation>
    </message>
    <message>
        <source>The last line (line %1) of the auto-posting journal &quot;%2&quot; is cut off: the program probably ended while writing it. The line is ignored. A dry run leaves the journal as it is: the next run that posts (without --dry-run) leaves the line out, every other line kept; nothing needs to be done.</source>
        <translation>自動投稿ジャーナル「%2」の最後の行 (%1 行目) が途中で切れています。書き込み中にプログラムが終了したようです。この行は無視します。試しに作成 (--dry-run) ではジャーナルを変更しないため、この行は次に実際に投稿するとき (--dry-run なし) に取り除きます (ほかの行はすべて残します)。何もする必要はありません。</translation>
    </message>
    <message>
        <source>The auto-posting journal &quot;%1&quot; could not be written again without its cut-off last line, so nothing was posted.
Check the working folder&apos;s permissions and free space.
詳細: %2</source>
        <translation>自動投稿ジャーナル「%1」を、途中で切れた最後の行を除いて書き直せなかったため、何も投稿していません。
作業フォルダーの権限と空き容量を確かめてください。
詳細: %2</translation>
    </message>
</context>
<context>
    <name>SavedFieldSets</name>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>「%1」</translation>
    </message>
    <message>
        <source>, </source>
        <translation>と</translation>
    </message>
    <message>
        <source>The working folder holds %1; &quot;%2&quot; is the one used (saving, loading and auto-posting). Merge the other one into it, or remove it.</source>
        <translation>作業フォルダーに %1 があります。使うのは「%2」です (設定保存、設定読込み、自動投稿のいずれも)。もう一方の内容をこちらにまとめるか、もう一方を取り除いてください。</translation>
    </message>
</context>
<context>
    <name>vellumar::Form2</name>
    <message numerus="yes">
        <source>Saved to &quot;%1&quot;, which now holds %n row(s).</source>
        <translation>
            <numerusform>「%1」に保存しました。保存した行は全部で %n 行です。</numerusform>
        </translation>
    </message>
    <message>
        <source>Loaded &quot;%1&quot;.</source>
        <translation>「%1」から読み込みました。</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <source>The answer of &quot;%1&quot; could not be taken: one of its response headers is too large (over 100 KB), or memory ran out. Check the address.</source>
        <translation>「%1」の応答を受け取れませんでした。応答のヘッダーに大きすぎるもの (100 KB 超) があるか、メモリーが足りません。アドレスを確かめてください。</translation>
    </message>
    <message>
        <source>Try again later; if the service is always this slow, set network/timeout_s in the settings to a longer time.</source>
        <translation>しばらくしてからもう一度試してください。いつもこのように遅い場合は、設定 network/timeout_s の秒数を長くしてください。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; sent response headers that are too large to be taken. The address may not be the blog&apos;s, or its server is set up wrongly; check the address.</source>
        <translation>「%1」が返した応答のヘッダーが大きすぎるため、受け取れませんでした。ブログのアドレスではないか、サーバーの設定に誤りがある可能性があります。アドレスを確かめてください。</translation>
    </message>
</context>
</TS>
