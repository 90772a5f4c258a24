// The old browser's serialisation, run in the page: upper-case tags, attributes in
// source order, a value unquoted unless empty or holding white space, a quote, =, <, >
// or a backtick (then double-quoted, " as &quot;), boolean attributes bare, & as &amp;,
// < and > as &lt; &gt; in text, void elements without an end tag, script and style text
// as is, a white-space-only text node between two elements (or between an element and
// the start or end of its parent) as one blank, and a line break in other text as CR LF.
var vellumarSerialise = function (node, outer) {
  var VOID = /^(AREA|BASE|BASEFONT|BGSOUND|BR|COL|EMBED|FRAME|HR|IMG|INPUT|KEYGEN|LINK|META|PARAM|SOURCE|TRACK|WBR)$/;
  var RAW = /^(SCRIPT|STYLE|XMP|IFRAME|NOEMBED|NOFRAMES|PLAINTEXT|NOSCRIPT)$/;
  var BOOL = {selected:1, checked:1, disabled:1, readonly:1, multiple:1, nowrap:1, noshade:1,
    compact:1, defer:1, ismap:1, declare:1, noresize:1, nohref:1, hidden:1, required:1,
    autofocus:1, autoplay:1, controls:1, loop:1, muted:1, novalidate:1, formnovalidate:1,
    open:1, async:1, reversed:1, 'default':1, inert:1, itemscope:1, playsinline:1,
    allowfullscreen:1};
  function attrValue(v) {
    if (v === '' || /[ \t\n\r\f"'=<>`]/.test(v))
      return '"' + v.replace(/&/g, '&amp;').replace(/"/g, '&quot;') + '"';
    return v.replace(/&/g, '&amp;');
  }
  function text(t) {
    return t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
            .replace(/\r\n|\r|\n/g, '\r\n');
  }
  function isElement(n) { return n !== null && n.nodeType === 1; }
  function edgeOrElement(n) { return n === null || n.nodeType === 1; }
  function children(n, raw) {
    var kids = (n.nodeName === 'TEMPLATE' && n.content) ? n.content.childNodes : n.childNodes;
    var out = '';
    for (var i = 0; i < kids.length; i++) out += one(kids[i], raw);
    return out;
  }
  function one(n, raw) {
    switch (n.nodeType) {
    case 1:
      var tag = n.tagName.toUpperCase();
      var s = '<' + tag;
      for (var i = 0; i < n.attributes.length; i++) {
        var a = n.attributes[i];
        s += ' ' + a.name;
        if (!BOOL[a.name.toLowerCase()]) s += '=' + attrValue(a.value);
      }
      s += '>';
      if (VOID.test(tag)) return s;
      return s + children(n, RAW.test(tag)) + '</' + tag + '>';
    case 3:
      var t = n.data;
      if (raw) return t;
      if (t.length > 0 && /^[ \t\n\r\f]*$/.test(t) && edgeOrElement(n.previousSibling)
          && edgeOrElement(n.nextSibling) && (isElement(n.previousSibling) || isElement(n.nextSibling)))
        return ' ';
      return text(t);
    case 4: return '<![CDATA[' + n.data + ']]>';
    case 8: return '<!--' + n.data + '-->';
    case 10: return '<!DOCTYPE ' + n.name + '>';
    default: return '';
    }
  }
  if (outer) return one(node, false);
  return children(node, node.nodeType === 1 && RAW.test(node.tagName.toUpperCase()));
};
