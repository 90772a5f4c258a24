<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
  <context>
    <name>HttpRequest</name>
    <message>
      <source>The request to %1 was stopped.
The server redirected it to %2, another address, and the request carries the login.
If the blog has really moved there, type its new address into "RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ".</source>
      <translation>%1 への要求を止めました。
サーバーが要求を別のアドレス %2 へ転送 (リダイレクト) しようとしましたが、この要求にはログイン情報が含まれています。
ブログが本当にそこへ移転したのであれば、新しいアドレスを「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」に入れてください。</translation>
    </message>
    <message>
      <source>The request to %1 could not be made: it was redirected more than %2 times.</source>
      <translation>%1 への要求を送れませんでした。転送 (リダイレクト) が %2 回を超えました。</translation>
    </message>
  </context>
  <context>
    <name>PasswordProtection</name>
    <message>
      <source>Nothing was sent: the box "PassWord" holds a saved password in its sealed form, not the password itself.
Type the password into "PassWord" and try again.</source>
      <translation>送信しませんでした。「PassWord」にはパスワードそのものではなく、暗号化して保存された形のパスワードが入っています。
「PassWord」にパスワードを入力してから、もう一度実行してください。</translation>
    </message>
  </context>
  <context>
    <name>SavedFieldSets</name>
    <message>
      <source>saved category</source>
      <translation>保存されたカテゴリー</translation>
    </message>
    <message>
      <source>The box "%1" holds a double quote (") at its start, or together with a comma, a line break or a leading blank; the saved field sets cannot hold that.
Remove the double quote or put another character in its place, then save again. Nothing was added to wp.csv.</source>
      <translation>「%1」の先頭に二重引用符 (") があるか、二重引用符がコンマ・改行・先頭の空白と一緒に含まれています。保存する形式ではこれを扱えません。
二重引用符を取り除くか別の文字に置き換えてから、もう一度「設定保存」を押してください。wp.csv には何も追加していません。</translation>
    </message>
    <message>
      <source>The saved password of row %1 in "%2" could not be opened, so the box "PassWord" was left empty for it.
The key file %3 is missing or is not the one the password was saved with (for example a file copied from another account or machine).
Type the password again; "設定保存" then saves it with the current key.</source>
      <translation>「%2」の %1 行目に保存されたパスワードを開けなかったため、その行の「PassWord」は空にしました。
鍵ファイル %3 がないか、パスワードを保存したときの鍵ファイルと違います (別のアカウントや別のマシンからコピーしたファイルなど)。
パスワードをもう一度入力してください。「設定保存」を押すと、今の鍵で保存し直します。</translation>
    </message>
  </context>
  <context>
    <name>main</name>
    <message>
      <source>Vellumar needs a graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set); "vellumar autopost" runs without one.</source>
      <translation>Vellumar の画面を表示するにはグラフィカルなディスプレイが必要です (DISPLAY も WAYLAND_DISPLAY も設定されていません)。"vellumar autopost" はディスプレイなしで動きます。</translation>
    </message>
  </context>
  <context>
    <name>rpcMT</name>
    <message>
      <source>the blog listed the category "%1" without an id, so the post cannot be filed under it</source>
      <translation>ブログのカテゴリー一覧に「%1」が ID なしで載っているため、投稿をそのカテゴリーに入れられません</translation>
    </message>
  </context>
</TS>