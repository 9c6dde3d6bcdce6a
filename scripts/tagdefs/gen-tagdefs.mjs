// Writes Larkspur's tag definition file (data/tagdefs.ini) to standard output.
//
// The vocabulary comes from maintained packages: element names
// (html-tag-names), the attributes of each element (html-element-attributes),
// void elements (html-void-elements), the values of enumerated attributes
// (html-enumerated-attributes) and which attributes are boolean or numeric
// (property-information). The grouping, the order of attributes and the value
// kinds of paths, colours and styles are this file's own.
//
//   cd scripts/tagdefs && npm install && npm run generate
import {htmlTagNames} from 'html-tag-names'
import {htmlElementAttributes} from 'html-element-attributes'
import {htmlVoidElements} from 'html-void-elements'
import {enumeratedAttributes} from 'html-enumerated-attributes'
import {html, find} from 'property-information'

const ROWS = 20

// Groups a person looks for, in menu order.
const groups = [
  ['文書', ['html', 'head', 'title', 'base', 'link', 'meta', 'style', 'body']],
  ['区分', ['main', 'header', 'footer', 'nav', 'section', 'article', 'aside', 'search', 'address', 'hgroup']],
  ['テキスト', ['h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'p', 'div', 'br', 'hr', 'pre', 'blockquote', 'span', 'wbr']],
  ['リスト', ['ul', 'ol', 'li', 'dl', 'dt', 'dd', 'menu']],
  ['語句', ['em', 'strong', 'small', 'mark', 'b', 'i', 'u', 's', 'q', 'cite', 'dfn', 'abbr', 'code', 'kbd',
    'samp', 'var', 'sub', 'sup', 'time', 'data', 'bdi', 'bdo', 'ruby', 'rt', 'rp', 'ins', 'del']],
  ['リンク', ['a', 'map', 'area', 'link']],
  ['画像・メディア', ['img', 'picture', 'source', 'figure', 'figcaption', 'video', 'audio', 'track', 'iframe',
    'embed', 'object', 'param', 'canvas', 'svg', 'math']],
  ['表', ['table', 'caption', 'colgroup', 'col', 'thead', 'tbody', 'tfoot', 'tr', 'th', 'td']],
  ['フォーム', ['form', 'fieldset', 'legend', 'label', 'input', 'button', 'select', 'optgroup', 'option',
    'datalist', 'textarea', 'output', 'progress', 'meter']],
  ['対話', ['details', 'summary', 'dialog']],
  ['スクリプト', ['script', 'noscript', 'template', 'slot', 'canvas']],
  ['フレーム', ['frameset', 'frame', 'noframes', 'iframe']],
  ['旧式の装飾', ['font', 'basefont', 'center', 'big', 'tt', 'strike', 'nobr', 'marquee', 'blink', 'acronym',
    'applet', 'bgsound', 'noembed', 'dir']]
]

// Names the packages list that no browser or author uses any more.
const dropped = new Set(['command', 'content', 'element', 'shadow', 'multicol', 'nextid', 'spacer', 'isindex',
  'rb', 'rbc', 'rtc', 'listing', 'plaintext', 'xmp', 'image', 'keygen', 'menuitem'])

const placed = new Set(groups.flatMap(([, tags]) => tags))
const rest = htmlTagNames.filter((t) => !placed.has(t) && !dropped.has(t))
if (rest.length > 0) groups.push(['その他', rest])

// The order of a tag's rows, most important first; rows beyond 20 are cut.
//  1. the element's defining attributes (`defining`, in that order);
//  2. its other attributes, in the order of `common`, then alphabetically,
//     while rows are left beside the four below;
//  3. id, class, style, title;
//  4. what is left of 2, then lang, tabindex, accesskey, hidden, dir and the
//     event handlers the element fires (its own first);
//  5. attributes that are obsolete and do nothing in today's browsers.
const defining = {
  html: ['lang', 'dir'],
  meta: ['name', 'content', 'charset', 'http-equiv', 'property', 'media'],
  link: ['rel', 'href', 'type', 'media', 'sizes', 'hreflang', 'as', 'crossorigin', 'integrity'],
  base: ['href', 'target'],
  style: ['media', 'type'],
  script: ['src', 'type', 'async', 'defer', 'crossorigin', 'integrity', 'nomodule', 'referrerpolicy'],
  body: ['bgcolor', 'text', 'link', 'vlink', 'alink', 'background', 'onload', 'onunload'],
  a: ['href', 'target', 'rel', 'download', 'hreflang', 'type', 'referrerpolicy', 'ping'],
  area: ['href', 'alt', 'shape', 'coords', 'target', 'rel', 'download'],
  map: ['name'],
  img: ['src', 'alt', 'width', 'height', 'srcset', 'sizes', 'loading', 'decoding', 'usemap', 'ismap', 'border',
    'align', 'hspace', 'vspace', 'crossorigin', 'referrerpolicy'],
  source: ['src', 'srcset', 'type', 'media', 'sizes', 'width', 'height'],
  video: ['src', 'poster', 'width', 'height', 'controls', 'autoplay', 'muted', 'loop', 'playsinline', 'preload',
    'crossorigin'],
  audio: ['src', 'controls', 'autoplay', 'muted', 'loop', 'preload', 'crossorigin'],
  track: ['src', 'kind', 'srclang', 'label', 'default'],
  iframe: ['src', 'title', 'width', 'height', 'name', 'loading', 'allow', 'allowfullscreen', 'sandbox',
    'referrerpolicy', 'srcdoc', 'frameborder', 'scrolling', 'align', 'marginwidth', 'marginheight'],
  embed: ['src', 'type', 'width', 'height'],
  object: ['data', 'type', 'width', 'height', 'name', 'form', 'usemap'],
  param: ['name', 'value'],
  table: ['border', 'cellpadding', 'cellspacing', 'width', 'bgcolor', 'background', 'bordercolor', 'align',
    'summary', 'frame', 'rules', 'height'],
  caption: ['align'],
  col: ['span', 'width'],
  colgroup: ['span', 'width'],
  tr: ['align', 'valign', 'bgcolor', 'bordercolor', 'height'],
  td: ['colspan', 'rowspan', 'headers', 'align', 'valign', 'width', 'height', 'bgcolor', 'background',
    'bordercolor', 'nowrap'],
  th: ['colspan', 'rowspan', 'scope', 'abbr', 'headers', 'align', 'valign', 'width', 'height', 'bgcolor',
    'background', 'bordercolor', 'nowrap'],
  form: ['action', 'method', 'enctype', 'name', 'target', 'accept-charset', 'autocomplete', 'novalidate',
    'onsubmit', 'onreset'],
  input: ['type', 'name', 'value', 'placeholder', 'checked', 'required', 'disabled', 'readonly', 'maxlength', 'min',
    'max', 'step', 'pattern', 'list', 'autocomplete', 'accept'],
  button: ['type', 'name', 'value', 'disabled', 'form', 'formaction', 'formmethod', 'popovertarget', 'onclick'],
  select: ['name', 'size', 'multiple', 'required', 'disabled', 'autocomplete', 'form', 'onchange'],
  option: ['value', 'selected', 'disabled', 'label'],
  optgroup: ['label', 'disabled'],
  textarea: ['name', 'rows', 'cols', 'placeholder', 'maxlength', 'minlength', 'required', 'readonly', 'disabled',
    'wrap', 'autocomplete', 'form', 'dirname', 'oninput', 'onchange'],
  label: ['for'],
  fieldset: ['name', 'disabled', 'form'],
  output: ['name', 'for', 'form'],
  progress: ['value', 'max'],
  meter: ['value', 'min', 'max', 'low', 'high', 'optimum'],
  details: ['open', 'name', 'ontoggle'],
  dialog: ['open', 'onclose'],
  ol: ['type', 'start', 'reversed'],
  ul: ['type'],
  li: ['value', 'type'],
  blockquote: ['cite'],
  q: ['cite'],
  ins: ['cite', 'datetime'],
  del: ['cite', 'datetime'],
  time: ['datetime'],
  data: ['value'],
  abbr: ['title'],
  dfn: ['title'],
  bdo: ['dir'],
  hr: ['size', 'width', 'align', 'noshade', 'color'],
  br: ['clear'],
  font: ['size', 'color', 'face'],
  basefont: ['size', 'color', 'face'],
  marquee: ['behavior', 'direction', 'scrollamount', 'scrolldelay', 'loop', 'bgcolor', 'width', 'height', 'hspace',
    'vspace', 'truespeed'],
  bgsound: ['src', 'loop', 'volume', 'balance'],
  frameset: ['rows', 'cols', 'frameborder', 'border', 'bordercolor', 'framespacing', 'onload', 'onunload'],
  frame: ['src', 'name', 'scrolling', 'noresize', 'frameborder', 'marginwidth', 'marginheight', 'bordercolor'],
  applet: ['code', 'codebase', 'archive', 'width', 'height', 'name', 'alt', 'align'],
  template: ['shadowrootmode'],
  slot: ['name'],
  canvas: ['width', 'height'],
  svg: ['width', 'height', 'viewbox', 'xmlns'],
  math: ['display', 'xmlns']
}
// Other attributes in this order before the alphabet.
const common = ['href', 'src', 'alt', 'name', 'type', 'value', 'width', 'height', 'target', 'rel', 'align', 'valign',
  'bgcolor', 'color', 'border', 'size', 'disabled', 'form', 'autofocus', 'multiple', 'minlength',
  'dirname', 'formaction', 'formmethod', 'formenctype', 'formtarget', 'formnovalidate', 'loading', 'srcset',
  'sizes', 'usemap', 'popovertarget', 'popovertargetaction', 'contenteditable', 'draggable', 'spellcheck']
const globals = ['id', 'class', 'style', 'title']
const lateGlobals = ['lang', 'tabindex', 'accesskey', 'hidden', 'dir']
// Attributes the packages do not list for elements whose presentational
// attributes this file's own kinds describe (Netscape and IE extensions).
const extraAttributes = {
  svg: ['width', 'height', 'viewbox', 'xmlns'],
  math: ['display', 'xmlns'],
  body: ['leftmargin', 'topmargin', 'marginwidth', 'marginheight'],
  table: ['background', 'bordercolor', 'bordercolordark', 'bordercolorlight', 'height'],
  tr: ['bordercolor'],
  td: ['background', 'bordercolor'],
  th: ['background', 'bordercolor'],
  img: ['lowsrc', 'dynsrc'],
  marquee: defining.marquee,
  bgsound: defining.bgsound,
  frameset: ['frameborder', 'border', 'bordercolor', 'framespacing'],
  frame: ['bordercolor'],
  meta: ['property']
}
// Obsolete attributes that no browser acts on any more: last, if at all.
const dead = new Set(['allowpaymentrequest', 'allowusermedia', 'longdesc', 'rev', 'scheme', 'axis', 'char',
  'charoff', 'lowsrc', 'dynsrc', 'datafld', 'datasrc', 'dataformatas', 'classid', 'codetype', 'declare',
  'standby', 'archive', 'valuetype', 'version', 'profile', 'manifest', 'nohref', 'alpha', 'colorspace',
  'writingsuggestions', 'autocorrect', 'itemid', 'itemprop', 'itemref', 'itemscope', 'itemtype', 'exportparts',
  'part', 'is', 'nonce', 'slot', 'inert', 'enterkeyhint', 'inputmode', 'autocapitalize', 'translate', 'popover',
  'command', 'commandfor', 'blocking', 'imagesizes', 'imagesrcset', 'fetchpriority', 'attributionsrc'])
// charset of a, link and script is obsolete; of meta it is the main thing.
const deadOn = {a: ['charset', 'coords', 'shape', 'name'], link: ['charset', 'target'], script: ['charset', 'language',
  'event', 'for'], img: ['name'], input: ['usemap', 'ismap', 'align'], form: ['accept']}
// Event handlers: those most pages use, and the ones an element fires itself.
const pointerHandlers = ['onclick', 'onmouseover', 'onmouseout', 'ondblclick', 'onmousedown', 'onmouseup',
  'onkeydown', 'onkeyup', 'onfocus', 'onblur']
const ownHandlers = {
  body: ['onload', 'onunload', 'onbeforeunload', 'onresize', 'onscroll'],
  frameset: ['onload', 'onunload'],
  img: ['onload', 'onerror'],
  iframe: ['onload'],
  video: ['onplay', 'onpause', 'onended'],
  audio: ['onplay', 'onpause', 'onended'],
  form: ['onsubmit', 'onreset'],
  input: ['onchange', 'oninput', 'onfocus', 'onblur', 'onselect', 'onkeydown'],
  select: ['onchange', 'onfocus', 'onblur'],
  textarea: ['oninput', 'onchange', 'onfocus', 'onblur', 'onselect'],
  details: ['ontoggle'],
  dialog: ['onclose', 'oncancel']
}
// Elements that are not drawn: no focus, no pointer, no global attributes
// beyond id and the like.
const undrawn = new Set(['html', 'head', 'title', 'base', 'meta', 'style', 'script', 'noscript', 'template', 'slot',
  'param', 'source', 'track', 'link', 'noframes', 'noembed', 'bgsound', 'col', 'colgroup', 'datalist', 'rp'])

// Value kinds: 0 bare name, 1 path, 2 colour, 3 number, 4 style.
const paths = new Set(['href', 'src', 'action', 'poster', 'background', 'cite', 'data', 'formaction', 'longdesc',
  'manifest', 'codebase', 'archive', 'lowsrc', 'dynsrc', 'icon', 'profile', 'classid'])
const colours = new Set(['bgcolor', 'color', 'text', 'link', 'vlink', 'alink', 'bordercolor', 'bordercolordark',
  'bordercolorlight'])
const numbers = new Set(['width', 'height', 'size', 'span', 'colspan', 'rowspan', 'cols', 'rows', 'border',
  'cellpadding', 'cellspacing', 'hspace', 'vspace', 'maxlength', 'minlength', 'min', 'max', 'step', 'tabindex',
  'start', 'marginwidth', 'marginheight', 'frameborder', 'low', 'high', 'optimum', 'scrollamount',
  'scrolldelay', 'leftmargin', 'topmargin', 'framespacing'])

// "text" and "link" are colours of BODY only.
const bodyColours = new Set(['text', 'link'])

function kind(tag, attribute) {
  if (attribute === 'style') return 4
  if (attribute === 'loop' && (tag === 'marquee' || tag === 'bgsound')) return null // a count or "infinite"
  if (paths.has(attribute)) return 1
  if (colours.has(attribute) && (!bodyColours.has(attribute) || tag === 'body')) return 2
  if (numbers.has(attribute)) return 3
  const info = find(html, attribute)
  if (info.boolean) return 0
  if (info.number) return 3
  return null // plain value
}

function byCommon(a, b) {
  const ia = common.indexOf(a)
  const ib = common.indexOf(b)
  if (ia >= 0 || ib >= 0) return (ia < 0 ? 999 : ia) - (ib < 0 ? 999 : ib)
  return a < b ? -1 : a > b ? 1 : 0
}

function attributesOf(tag) {
  const own = new Set([...(htmlElementAttributes[tag] || []), ...(extraAttributes[tag] || [])])
  const isDead = (a) => dead.has(a) || (deadOn[tag] || []).includes(a)
  const first = (defining[tag] || []).filter((a) => !isDead(a))
  const placed = new Set([...first, ...globals])
  const others = [...own].filter((a) => !placed.has(a) && !isDead(a) && !lateGlobals.includes(a)).sort(byCommon)
  const rows = [...first]
  const add = (a) => {
    if (rows.length < ROWS && !rows.includes(a)) rows.push(a)
  }
  while (rows.length < ROWS - globals.length && others.length > 0) add(others.shift())
  for (const g of globals) add(g)
  for (const a of others) add(a)
  for (const h of ownHandlers[tag] || []) add(h)
  if (!undrawn.has(tag)) {
    for (const g of lateGlobals) add(g)
    for (const h of pointerHandlers) add(h)
  }
  for (const a of [...own].filter(isDead).sort()) add(a)
  return rows
}

// Choice lists: per tag ("$tag.attr") where a value set belongs to some
// elements, shared ("$attr") where it belongs to all.
const choices = new Map()
function addChoices(section, values) {
  const list = [...new Set(values.filter((v) => typeof v === 'string' && v !== ''))]
  if (list.length > 0 && !choices.has(section)) choices.set(section, list)
}
function stateName(state) {
  if (Array.isArray(state)) return state.find((s) => s !== '') ?? ''
  return state
}
for (const [attribute, definitions] of Object.entries(enumeratedAttributes)) {
  if (attribute === 'charset') continue // below: the names Japanese pages use
  for (const d of Array.isArray(definitions) ? definitions : [definitions]) {
    const values = d.states.map(stateName)
    if (!d.selector) addChoices(`$${attribute}`, values)
    else for (const tag of d.selector.split(',').map((s) => s.trim())) addChoices(`$${tag}.${attribute}`, values)
  }
}
// Lists this file knows better than the packages: they replace theirs.
function setChoices(section, values) {
  choices.delete(section)
  addChoices(section, values)
}
setChoices('$form.method', ['get', 'post', 'dialog'])
setChoices('$button.formmethod', ['get', 'post', 'dialog'])
setChoices('$input.formmethod', ['get', 'post', 'dialog'])
setChoices('$button.type', ['submit', 'reset', 'button'])
setChoices('$caption.align', ['top', 'bottom', 'left', 'right'])
setChoices('$table.align', ['left', 'center', 'right'])
setChoices('$iframe.align', ['left', 'right', 'top', 'middle', 'bottom'])
for (const tag of ['input', 'object', 'embed', 'applet']) {
  setChoices(`$${tag}.align`, ['left', 'right', 'top', 'middle', 'bottom'])
}
setChoices('$legend.align', ['top', 'bottom', 'left', 'right'])
setChoices('$br.clear', ['left', 'right', 'all', 'none'])
setChoices('$td.scope', ['row', 'col', 'rowgroup', 'colgroup'])
setChoices('$th.scope', ['row', 'col', 'rowgroup', 'colgroup'])
setChoices('$marquee.direction', ['left', 'right', 'up', 'down'])
setChoices('$bgsound.loop', ['infinite', '1', '2'])
setChoices('$marquee.loop', ['infinite', '1', '2'])

const charsets = ['UTF-8', 'Shift_JIS', 'EUC-JP', 'ISO-2022-JP']
addChoices('$meta.charset', charsets)
addChoices('$script.charset', charsets)
addChoices('$a.charset', charsets)
addChoices('$link.charset', charsets)
addChoices('$form.accept-charset', charsets)
addChoices('$align', ['left', 'center', 'right', 'justify'])
addChoices('$img.align', ['left', 'right', 'top', 'middle', 'bottom'])
addChoices('$valign', ['top', 'middle', 'bottom', 'baseline'])
addChoices('$lang', ['ja', 'en'])
addChoices('$html.lang', ['ja', 'en'])
addChoices('$track.srclang', ['ja', 'en'])
addChoices('$meta.property', ['og:title', 'og:description', 'og:image', 'og:url', 'og:type', 'og:site_name'])
addChoices('$iframe.allow', ['fullscreen', 'autoplay', 'clipboard-write', 'encrypted-media', 'picture-in-picture'])
addChoices('$input.accept', ['image/*', '.pdf', '.csv', 'audio/*', 'video/*'])
addChoices('$input.pattern', ['[0-9]+', '[0-9]{3}-[0-9]{4}', '[A-Za-z0-9]+'])
addChoices('$link.rel', ['stylesheet', 'icon', 'canonical', 'alternate', 'preload', 'manifest'])
addChoices('$a.rel', ['nofollow', 'noopener', 'noreferrer', 'external', 'license'])
addChoices('$meta.name', ['viewport', 'description', 'keywords', 'author', 'robots', 'theme-color', 'generator'])
addChoices('$meta.http-equiv', ['content-type', 'refresh', 'default-style', 'content-security-policy'])
addChoices('$meta.content', ['width=device-width, initial-scale=1', 'text/html; charset=UTF-8', 'noindex, nofollow'])
addChoices('$script.type', ['module', 'text/javascript', 'importmap'])
addChoices('$style.type', ['text/css'])
addChoices('$link.type', ['text/css', 'image/png', 'image/svg+xml'])
addChoices('$link.media', ['screen', 'print', 'all'])
addChoices('$style.media', ['screen', 'print', 'all'])
addChoices('$source.type', ['image/avif', 'image/webp', 'image/png', 'image/jpeg', 'video/mp4', 'video/webm',
  'audio/mpeg', 'audio/ogg'])
addChoices('$font.size', ['1', '2', '3', '4', '5', '6', '7', '+1', '+2', '-1', '-2'])
addChoices('$font.face', ['ＭＳ ゴシック', 'ＭＳ Ｐゴシック', 'ＭＳ 明朝', 'sans-serif', 'serif', 'monospace'])
addChoices('$hr.align', ['left', 'center', 'right'])
addChoices('$table.frame', ['void', 'above', 'below', 'hsides', 'lhs', 'rhs', 'vsides', 'box', 'border'])
addChoices('$table.rules', ['none', 'groups', 'rows', 'cols', 'all'])
addChoices('$marquee.behavior', ['scroll', 'slide', 'alternate'])
addChoices('$iframe.sandbox', ['allow-scripts', 'allow-same-origin', 'allow-forms', 'allow-popups'])
addChoices('$input.autocomplete', ['on', 'off', 'name', 'email', 'tel', 'postal-code', 'address-level1',
  'street-address', 'username', 'current-password', 'new-password'])
addChoices('$frameset.frameborder', ['0', '1'])
addChoices('$frame.scrolling', ['auto', 'yes', 'no'])
addChoices('$iframe.scrolling', ['auto', 'yes', 'no'])

// ------------------------------------------------------------------ output
const out = []
const line = (s) => out.push(s)
line('; Larkspur tag definitions: groups, tags, attribute rows, value kinds and choices.')
line('; Generated by scripts/tagdefs/gen-tagdefs.mjs; edit freely, or regenerate as its header says.')
line('; Value kinds: 0 bare name, 1 path (P), 2 colour (C), 3 number (N), 4 style (S); none: plain value.')
line('; "</>=0" marks an element without an end tag.')
line('[GroupDef]')
groups.forEach(([name], i) => line(`${i}=${name}`))
for (const [name, tags] of groups) {
  line(`[@${name}]`)
  tags.forEach((tag, i) => line(`${i}=${tag}`))
}
const tags = [...new Set(groups.flatMap(([, t]) => t))]
const voids = new Set(htmlVoidElements)
const usedAttributes = new Set()
for (const tag of tags) {
  line(`[${tag}]`)
  if (voids.has(tag)) line('</>=0')
  const rows = attributesOf(tag)
  rows.forEach((attribute, i) => line(`${i}=${attribute}`))
  for (const attribute of rows) {
    usedAttributes.add(`${tag}.${attribute}`)
    usedAttributes.add(attribute)
    const k = kind(tag, attribute)
    if (k !== null) line(`${attribute}=${k}`)
  }
}
for (const [section, values] of [...choices.entries()].sort()) {
  const key = section.slice(1)
  if (!usedAttributes.has(key)) continue // a list no row would show
  line(`[${section}]`)
  values.forEach((v, i) => line(`${i}=${v}`))
}
process.stdout.write(out.join('\r\n') + '\r\n')
