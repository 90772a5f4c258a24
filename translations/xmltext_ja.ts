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
</TS>
