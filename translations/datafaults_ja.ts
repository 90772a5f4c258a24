<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
  <context>
    <name>WordPress</name>
    <message>
      <source>(%1 characters in %2 were left out, since XML-RPC cannot carry them: %3)</source>
      <translation>(%2の %1 文字は XML-RPC で送れないため省きました: %3)</translation>
    </message>
    <message>
      <source>(%1 form feed or vertical tab characters in %2 were sent as line breaks: XML-RPC cannot carry them)</source>
      <translation>(%2の改ページ・垂直タブ %1 文字は XML-RPC で送れないため改行にしました)</translation>
    </message>
    <message>
      <source>the article&apos;s body</source>
      <translation>記事の本文</translation>
    </message>
    <message>
      <source>the box &quot;%1&quot;</source>
      <translation>「%1」</translation>
    </message>
  </context>
  <context>
    <name>SavedFieldSets</name>
    <message>
      <source>The box &quot;%1&quot; holds the character &quot;%2&quot; (U+%3), which the code page %4 of the working files cannot hold; it would be saved as &quot;?&quot;.
Remove the character or put another one in its place, or set text/codepage to UTF-8, then save again. Nothing was added to wp.csv.</source>
      <translation>「%1」の文字「%2」(U+%3) は作業ファイルのコードページ %4 で表せないため、「?」として保存されてしまいます。
その文字を取り除くか別の文字に置き換えるか、設定 text/codepage を UTF-8 にしてから、もう一度「設定保存」を押してください。wp.csv には何も追加していません。</translation>
    </message>
  </context>
</TS>
