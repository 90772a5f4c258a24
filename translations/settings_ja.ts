<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
  <context>
    <name>Settings</name>
    <message>
      <source>The settings file %1 could not be used.</source>
      <translation>設定ファイル %1 を使えませんでした。</translation>
    </message>
    <message>
      <source>Correct these values, or remove their keys to use the defaults.</source>
      <translation>値を直すか、キーを消して既定値を使ってください。</translation>
    </message>
    <message>
      <source>The setting &quot;%1&quot; is &quot;%2&quot;; it takes a whole number from %3 to %4.</source>
      <translation>設定「%1」の値「%2」は使えません。%3 から %4 までの整数を指定してください。</translation>
    </message>
    <message>
      <source>The setting &quot;%1&quot; is &quot;%2&quot;; it takes auto or always.</source>
      <translation>設定「%1」の値「%2」は使えません。auto か always を指定してください。</translation>
    </message>
    <message>
      <source>The setting &quot;%1&quot; is &quot;%2&quot;; it takes true or false.</source>
      <translation>設定「%1」の値「%2」は使えません。true か false を指定してください。</translation>
    </message>
    <message>
      <source>The setting &quot;%1&quot; names the code page &quot;%2&quot;, which this system does not know; it takes a name that &quot;iconv -l&quot; lists, such as UTF-8 or CP932.</source>
      <translation>設定「%1」のコードページ「%2」はこのシステムにありません。UTF-8 や CP932 など、「iconv -l」が示す名前を指定してください。</translation>
    </message>
  </context>
</TS>
