// XML and XMLNode: a document tree kept beside each node's script object (Object::xml), read by
// getters on XMLNode.prototype, a forgiving parser with the player's status codes, and toString.
#include <algorithm>
#include <cmath>

#include "movie/avm1/detail/builtins_classes.h"

namespace kestrova::avm1::detail {

namespace {

// The node type numbers follow DOM numbering: 1 for elements and 3 for text. XmlNodeCtor maps any
// type other than 3 to 1.
constexpr uint8_t kElement = 1;
constexpr uint8_t kText = 3;
constexpr size_t kMaxXmlDepth = 256;  // deeper markup is kept flat rather than recursed into

// Status codes the player sets on a document after parseXML.
enum ParseStatus : int {
    kOk = 0,
    // ParseInto writes one of these to `status`. Run stops at the first code that is not kOk.
    kCdataOpen = -2,
    kDeclarationOpen = -3,
    kDoctypeOpen = -4,
    kCommentOpen = -5,
    kBadElement = -6,
    kAttributeOpen = -8,
    kMissingEnd = -9,
    kUnexpectedEnd = -10,
};

// Returns null both for non-objects and for objects without XML data, so every method below treats
// them as not a node.
XmlData* NodeOf(Value v) { return v.IsObject() && v.object->xml ? v.object->xml.get() : nullptr; }

// A new node gets its own empty attributes object. Its name, value and parent are left at their
// defaults.
Object* NewNode(VmState& vm, Object* proto, uint8_t type) {
    Object* o = vm.NewObject(proto);
    o->xml = std::make_unique<XmlData>();
    o->xml->type = type;
    o->xml->attributes = vm.NewObject(vm.objectProto);
    return o;
}

// The lookup runs on every call, so a script that replaces XMLNode or its prototype changes the
// prototype of nodes made after that. Anything unusable falls back to Object.prototype.
Object* NodeProto(VmState& vm) {
    const Value ctor = vm.GetMember(vm.global, "XMLNode");
    if (!ctor.IsObject()) return vm.objectProto;
    const Value proto = vm.GetMember(ctor.object, "prototype");
    return proto.IsObject() ? proto.object : vm.objectProto;
}

// The childNodes array is the script's view: what a script pushed into it lasts only until the
// children change again.
void RefreshChildNodes(Object* node) {
    // childNodes is made lazily by GetChildNodes. Until a script asks for it, there is no array to
    // keep in sync.
    XmlData* d = node->xml.get();
    if (!d->childNodes) return;
    d->childNodes->elements.clear();
    for (Object* c : d->children) d->childNodes->elements.push_back(Value::Obj(c));
}

void Detach(Object* node) {
    XmlData* d = node->xml.get();
    // A node with no parent is left as it is.
    if (!d->parent) return;
    auto& siblings = d->parent->xml->children;
    // Removes every occurrence of the node from the parent's list, then refreshes the parent's
    // script array.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    RefreshChildNodes(d->parent);
    d->parent = nullptr;
}

bool IsAncestor(Object* maybeAncestor, Object* node) {
    // The walk starts at `node` itself, so a node counts as its own ancestor.
    for (Object* at = node; at; at = at->xml->parent)
        if (at == maybeAncestor) return true;
    return false;
}

// Inserts `child` into `parent` before `before` (at the end when null), moving it from its old place.
bool Insert(Object* parent, Object* child, Object* before) {
    // Refuses to make a cycle, including inserting a node into itself. `before` is looked up after
    // Detach. For example, insertBefore(x, x) removes x first, find then reaches the end, and x is
    // appended. A `before` that is not a child also means append.
    if (!parent->xml || !child->xml || IsAncestor(child, parent)) return false;
    Detach(child);
    auto& children = parent->xml->children;
    auto at = before ? std::find(children.begin(), children.end(), before) : children.end();
    children.insert(at, child);
    child->xml->parent = parent;
    RefreshChildNodes(parent);
    return true;
}

// ---- text ----

std::string Escape(std::string_view text, bool attribute) {
    // Quotes are escaped only inside attribute values. In text they are copied as they are.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\'': out += attribute ? "&apos;" : "'"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    // Only these named entities are known. Numeric and unknown references are copied unchanged.
    // &nbsp; is written as the two UTF-8 bytes shown.
    static const struct { const char* entity; char c; } kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", '\xA0'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& e : kEntities) {
                const std::string_view entity = e.entity;
                // The entities are tried in table order, and the first one whose text matches at
                // `i` is consumed.
                if (text.substr(i, entity.size()) == entity) {
                    if (e.c == '\xA0') out += "\xC2\xA0";
                    else out += e.c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        // A '&' that starts no known entity is copied like any other byte.
        if (!replaced) out += text[i++];
    }
    return out;
}

void Serialize(VmState& vm, Object* node, std::string& out, size_t depth) {
    XmlData* d = node->xml.get();
    if (d->type == kText) {
        // A text node with a null or undefined value prints nothing.
        out += Escape(d->value.IsNullish() ? "" : vm.ToString(d->value)->text, false);
        return;
    }
    // An element with no name, such as a document, prints only its children, with no tags of its
    // own.
    const bool named = !d->name.IsNullish();
    if (named) {
        out += "<" + vm.ToString(d->name)->text;
        const std::vector<String*> keys = vm.EnumerableNames(d->attributes);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {  // oldest first, as written
            const Value v = vm.GetMember(d->attributes, *it);
            // Attribute values are escaped with the quote rules. Names are written unescaped.
            out += " " + (*it)->text + "=\"" + Escape(vm.ToString(v)->text, true) + "\"";
        }
        // An element with no children is written self-closed, as in <a b="1" />.
        if (d->children.empty()) {
            out += " />";
            return;
        }
        out += ">";
    }
    // Below kMaxXmlDepth, children are silently left out of the output. The loop walks a copy of
    // the child list, not the live vector.
    if (depth < kMaxXmlDepth) {
        const std::vector<Object*> children = d->children;
        for (Object* c : children) Serialize(vm, c, out, depth + 1);
    }
    if (named) out += "</" + vm.ToString(d->name)->text + ">";
}

// ---- parsing ----

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Holds a cursor into `text` and the first error status. Run drives it, and OpenTag and Until each
// advance `at`. The declaration and doctype text is collected for ParseInto to store.
struct Parser {
    VmState& vm;
    std::string_view text;
    // The index of the next character to read. Every step leaves it just past what that step
    // consumed.
    size_t at = 0;
    bool ignoreWhite;
    Object* proto;
    // Once this leaves kOk, Run's loop ends, leaving the nodes built so far in place.
    int status = kOk;
    // Each holds the raw markup, delimiters included, with repeated ones appended in order.
    std::string declaration, doctype;

    void AddText(Object* parent, std::string value) {
        // With ignoreWhite, whitespace-only text is dropped. An empty string counts as
        // whitespace-only, so an empty CDATA section then adds nothing.
        if (ignoreWhite && std::all_of(value.begin(), value.end(), IsSpace)) return;
        Object* t = NewNode(vm, proto, kText);
        t->xml->value = Value::Str(vm.NewString(std::move(value)));
        Insert(parent, t, nullptr);
    }

    // <name a="1" b='2'> or <name/>; at is just past '<'. Returns the new element, or null when
    // the tag closes itself (then `selfClosed` is set) or is malformed (status set).
    Object* OpenTag(Object* parent, bool& selfClosed) {
        // The name ends at whitespace, '>' or '/'. It can be empty: "<>" makes an element with an
        // empty name.
        size_t nameEnd = at;
        while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/') ++nameEnd;
        Object* e = NewNode(vm, proto, kElement);
        e->xml->name = Value::Str(vm.NewString(std::string(text.substr(at, nameEnd - at))));
        std::vector<std::pair<std::string, std::string>> attributes;
        at = nameEnd;
        while (true) {
            while (at < text.size() && IsSpace(text[at])) ++at;
            // Reaching the end of the input inside a tag gives kBadElement. The half-read element
            // is never attached.
            if (at >= text.size()) {
                status = kBadElement;
                return nullptr;
            }
            if (text[at] == '>') {
                ++at;
                break;
            }
            // A '/' not followed by '>' falls through and is read as the start of an attribute
            // name.
            if (text[at] == '/' && at + 1 < text.size() && text[at + 1] == '>') {
                at += 2;
                selfClosed = true;
                break;
            }
            size_t keyEnd = at;
            while (keyEnd < text.size() && text[keyEnd] != '=' && !IsSpace(text[keyEnd]) && text[keyEnd] != '>') ++keyEnd;
            std::string key(text.substr(at, keyEnd - at));
            at = keyEnd;
            while (at < text.size() && IsSpace(text[at])) ++at;
            if (at >= text.size() || text[at] != '=') {
                status = kBadElement;
                return nullptr;
            }
            ++at;
            while (at < text.size() && IsSpace(text[at])) ++at;
            if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
                status = kBadElement;
                return nullptr;
            }
            const char quote = text[at++];
            // The value runs to the next matching quote, so the other kind of quote may appear
            // inside it.
            const size_t valueEnd = text.find(quote, at);
            if (valueEnd == std::string_view::npos) {
                status = kAttributeOpen;
                return nullptr;
            }
            auto same = [&](const auto& a) { return a.first == key; };
            if (std::none_of(attributes.begin(), attributes.end(), same))  // the first of a repeated one wins
                attributes.emplace_back(std::move(key), Unescape(text.substr(at, valueEnd - at)));
            at = valueEnd + 1;
        }
        // Stored last first: the player's objects list their newest member first, and a for-in
        // over the attributes gives them in document order.
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
            vm.SetMember(e->xml->attributes, vm.NewString(it->first), Value::Str(vm.NewString(it->second)));
        // The element is attached even when it closes itself. Only malformed tags, which return
        // earlier, stay out of the tree.
        Insert(parent, e, nullptr);
        return selfClosed ? nullptr : e;
    }

    // Skips to `end`, giving what was between; false (and the status) when it never comes.
    bool Until(std::string_view end, int failure, std::string_view& body) {
        // `body` excludes the delimiter, and `at` moves past it. On failure, `at` stays where it
        // was.
        const size_t close = text.find(end, at);
        if (close == std::string_view::npos) {
            status = failure;
            return false;
        }
        body = text.substr(at, close - at);
        at = close + end.size();
        return true;
    }

    void Run(Object* document) {
        // A stack of open elements with the document at the bottom. Text and new tags attach to
        // the innermost one.
        std::vector<Object*> open{document};
        while (at < text.size() && status == kOk) {
            const size_t lt = text.find('<', at);
            // Everything before the next '<', or to the end, becomes one unescaped text node.
            if (lt != at) {
                const size_t end = lt == std::string_view::npos ? text.size() : lt;
                AddText(open.back(), Unescape(text.substr(at, end - at)));
                at = end;
                continue;
            }
            std::string_view rest = text.substr(at);
            std::string_view body;
            if (rest.substr(0, 4) == "<!--") {
                at += 4;
                // Comments are dropped. An unclosed comment sets kCommentOpen.
                Until("-->", kCommentOpen, body);
            } else if (rest.substr(0, 9) == "<![CDATA[") {
                at += 9;
                // CDATA text is kept exactly as written, without unescaping.
                if (Until("]]>", kCdataOpen, body)) AddText(open.back(), std::string(body));
            } else if (rest.substr(0, 2) == "<?") {
                const size_t start = at;
                at += 2;
                // The whole "<?...?>" run is kept, and later ones are appended to earlier ones.
                if (Until("?>", kDeclarationOpen, body)) declaration += std::string(text.substr(start, at - start));
            } else if (rest.substr(0, 2) == "<!") {
                const size_t start = at;
                at += 2;
                // Any other "<!" up to the first '>' counts as a doctype, so a '>' inside it ends
                // it early.
                if (Until(">", kDoctypeOpen, body)) doctype += std::string(text.substr(start, at - start));
            } else if (rest.substr(0, 2) == "</") {
                at += 2;
                // An unclosed end tag has already set kBadElement, so leaving the loop is enough.
                if (!Until(">", kBadElement, body)) break;
                std::string_view name = body;
                while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
                // Trailing spaces are trimmed from the name, which must match the innermost open
                // element. An end tag with only the document open is an error.
                if (open.size() < 2 || vm.ToString(open.back()->xml->name)->text != name) {
                    status = kUnexpectedEnd;
                    break;
                }
                open.pop_back();
            } else {
                ++at;
                bool selfClosed = false;
                Object* e = OpenTag(open.back(), selfClosed);
                // Past kMaxXmlDepth, a new element is still attached but not pushed, so what
                // follows it attaches to the current innermost element.
                if (e && open.size() < kMaxXmlDepth) open.push_back(e);
            }
        }
        // Elements left open give kMissingEnd, but only when no earlier error was set.
        if (status == kOk && open.size() > 1) status = kMissingEnd;
    }
};

void ParseInto(VmState& vm, Object* document, std::string_view text) {
    XmlData* d = document->xml.get();
    // The old children are detached first, so a reparse replaces the tree. The loop walks a copy
    // because Detach edits the vector. Attributes and older declarations are not cleared.
    for (Object* c : std::vector<Object*>(d->children)) Detach(c);
    // ignoreWhite is read through GetMember, so the prototype's default of false applies unless
    // the document sets its own.
    Parser p{vm, text, 0, vm.ToBoolean(vm.GetMember(document, "ignoreWhite")), NodeProto(vm), kOk, {}, {}};
    p.Run(document);
    // status is always written, and a failed parse keeps the partial tree. xmlDecl and docTypeDecl
    // are set only when found, so earlier values otherwise remain.
    vm.SetMember(document, "status", Value::Number(p.status));
    if (!p.declaration.empty()) vm.SetMember(document, "xmlDecl", Value::Str(vm.NewString(p.declaration)));
    if (!p.doctype.empty()) vm.SetMember(document, "docTypeDecl", Value::Str(vm.NewString(p.doctype)));
}

// ---- XMLNode ----

Value Node(Object* o) { return o ? Value::Obj(o) : Value::Null(); }

Value XmlNodeCtor(VmState& vm, Value self, std::span<const Value> args) {
    if (!vm.constructing || !self.IsObject()) return Value();
    Object* o = self.object;
    // Any type other than 3 makes an element. For example, new XMLNode(7, "a") is an element named
    // "a".
    const uint8_t type = static_cast<uint8_t>(ToInt32(vm.ToNumber(Arg(args, 0))));
    o->xml = std::make_unique<XmlData>();
    o->xml->type = type == kText ? kText : kElement;
    o->xml->attributes = vm.NewObject(vm.objectProto);
    // A null or undefined second argument stores null. Anything else is stored as a string.
    if (o->xml->type == kText) o->xml->value = Arg(args, 1).IsNullish() ? Value::Null() : Value::Str(vm.ToString(args[1]));
    else o->xml->name = Arg(args, 1).IsNullish() ? Value::Null() : Value::Str(vm.ToString(args[1]));
    return self;
}

// Each getter returns undefined when `self` is not a node, and otherwise returns `expr` computed
// from its data.
#define KESTROVA_XML_GETTER(Name, expr)                                 \
    Value Name(VmState& vm, Value self, std::span<const Value>) {      \
        XmlData* d = NodeOf(self);                                      \
        if (!d) return Value();                                         \
        return expr;                                                    \
    }
// nodeName is null for text nodes and nodeValue is null for elements. A missing neighbour gives
// null, not undefined.
KESTROVA_XML_GETTER(GetNodeType, Value::Number(d->type))
KESTROVA_XML_GETTER(GetNodeName, d->type == kElement && !d->name.IsUndefined() ? d->name : Value::Null())
KESTROVA_XML_GETTER(GetNodeValue, d->type == kText && !d->value.IsUndefined() ? d->value : Value::Null())
KESTROVA_XML_GETTER(GetAttributes, Value::Obj(d->attributes))
KESTROVA_XML_GETTER(GetParentNode, Node(d->parent))
KESTROVA_XML_GETTER(GetFirstChild, Node(d->children.empty() ? nullptr : d->children.front()))
KESTROVA_XML_GETTER(GetLastChild, Node(d->children.empty() ? nullptr : d->children.back()))
#undef KESTROVA_XML_GETTER

Value Sibling(Value self, int step) {
    // A non-node gives undefined. A node with no parent gives null.
    XmlData* d = NodeOf(self);
    if (!d) return Value();
    if (!d->parent) return Value::Null();
    const auto& siblings = d->parent->xml->children;
    auto it = std::find(siblings.begin(), siblings.end(), self.object);
    if (it == siblings.end()) return Value::Null();
    // step < 0 takes the entry before the node, otherwise the entry after it. Running off either
    // end gives null.
    if (step < 0) return it == siblings.begin() ? Value::Null() : Value::Obj(*(it - 1));
    return it + 1 == siblings.end() ? Value::Null() : Value::Obj(*(it + 1));
}
Value GetNextSibling(VmState&, Value self, std::span<const Value>) { return Sibling(self, 1); }
Value GetPreviousSibling(VmState&, Value self, std::span<const Value>) { return Sibling(self, -1); }

// The array is made once and then kept in step with the tree by RefreshChildNodes, so every read
// returns the same array object.
Value GetChildNodes(VmState& vm, Value self, std::span<const Value>) {
    XmlData* d = NodeOf(self);
    if (!d) return Value();
    if (!d->childNodes) {
        d->childNodes = vm.NewArray();
        RefreshChildNodes(self.object);
    }
    return Value::Obj(d->childNodes);
}

Value SetNodeName(VmState& vm, Value self, std::span<const Value> args) {
    // This is ignored on text nodes. A null or undefined name stores null.
    if (XmlData* d = NodeOf(self); d && d->type == kElement) d->name = Arg(args, 0).IsNullish() ? Value::Null() : Value::Str(vm.ToString(args[0]));
    return Value();
}
Value SetNodeValue(VmState& vm, Value self, std::span<const Value> args) {
    // This is ignored on elements, and it follows the same null rule as SetNodeName.
    if (XmlData* d = NodeOf(self); d && d->type == kText) d->value = Arg(args, 0).IsNullish() ? Value::Null() : Value::Str(vm.ToString(args[0]));
    return Value();
}
Value SetAttributes(VmState&, Value self, std::span<const Value> args) {
    // The node takes the script's object itself as its attributes. A non-object argument is
    // ignored.
    if (XmlData* d = NodeOf(self); d && Arg(args, 0).IsObject()) d->attributes = args[0].object;
    return Value();
}

// The name's parts around the first colon.
std::string NamePart(VmState& vm, XmlData* d, bool prefix) {
    // Text nodes and elements without a name give "" for both parts.
    if (d->type != kElement || d->name.IsNullish()) return "";
    const std::string& name = vm.ToString(d->name)->text;
    const size_t colon = name.find(':');
    // With no colon, the prefix is "" and the local name is the whole name. "a:b:c" gives prefix
    // "a" and local name "b:c".
    if (colon == std::string::npos) return prefix ? "" : name;
    return prefix ? name.substr(0, colon) : name.substr(colon + 1);
}
Value GetPrefix(VmState& vm, Value self, std::span<const Value>) {
    XmlData* d = NodeOf(self);
    if (!d) return Value();
    if (d->type != kElement || d->name.IsNullish()) return Value::Null();
    return Value::Str(vm.NewString(NamePart(vm, d, true)));
}
Value GetLocalName(VmState& vm, Value self, std::span<const Value>) {
    XmlData* d = NodeOf(self);
    if (!d) return Value();
    if (d->type != kElement || d->name.IsNullish()) return Value::Null();
    return Value::Str(vm.NewString(NamePart(vm, d, false)));
}

// The namespace a prefix stands for: the nearest xmlns[:prefix] attribute up the tree.
Value LookupNamespace(VmState& vm, Object* node, const std::string& prefix) {
    // Prefix "x" looks for "xmlns:x", and the empty prefix looks for "xmlns". The walk starts at
    // the node itself and ends at the root.
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    for (Object* at = node; at && at->xml; at = at->xml->parent) {
        Value v;
        if (vm.LookupMember(at->xml->attributes, vm.Intern(attribute), v)) return v;
    }
    return Value::Null();
}
Value GetNamespaceUri(VmState& vm, Value self, std::span<const Value>) {
    XmlData* d = NodeOf(self);
    if (!d) return Value();
    if (d->type != kElement || d->name.IsNullish()) return Value::Null();
    const Value ns = LookupNamespace(vm, self.object, NamePart(vm, d, true));
    // A prefix with no declaration gives "" here, while getNamespaceForPrefix gives null.
    return ns.IsNull() ? Value::Str(vm.Intern("")) : ns;
}
Value GetNamespaceForPrefix(VmState& vm, Value self, std::span<const Value> args) {
    if (!NodeOf(self)) return Value();
    return LookupNamespace(vm, self.object, vm.ToString(Arg(args, 0))->text);
}
Value GetPrefixForNamespace(VmState& vm, Value self, std::span<const Value> args) {
    if (!NodeOf(self)) return Value();
    const std::string uri = vm.ToString(Arg(args, 0))->text;
    for (Object* at = self.object; at && at->xml; at = at->xml->parent) {
        for (String* key : vm.EnumerableNames(at->xml->attributes)) {
            // Only keys that begin with "xmlns" are checked. Any key other than "xmlns" itself is
            // then at least 6 long, so index 5 exists. Keys such as "xmlnsfoo" are skipped.
            if (key->text.rfind("xmlns", 0) != 0) continue;
            if (vm.ToString(vm.GetMember(at->xml->attributes, key))->text != uri) continue;
            if (key->text == "xmlns") return Value::Str(vm.Intern(""));
            if (key->text[5] == ':') return Value::Str(vm.NewString(key->text.substr(6)));
        }
    }
    return Value::Null();
}

Value AppendChild(VmState&, Value self, std::span<const Value> args) {
    // The call is silently ignored when either value is not a node or when Insert refuses a cycle.
    if (NodeOf(self) && NodeOf(Arg(args, 0))) Insert(self.object, args[0].object, nullptr);
    return Value();
}
Value InsertBefore(VmState&, Value self, std::span<const Value> args) {
    XmlData* d = NodeOf(self);
    if (!d || !NodeOf(Arg(args, 0)) || !NodeOf(Arg(args, 1))) return Value();
    // The reference node must be a child of `self`. Otherwise nothing is inserted.
    if (args[1].object->xml->parent != self.object) return Value();
    Insert(self.object, args[0].object, args[1].object);
    return Value();
}
Value RemoveNode(VmState&, Value self, std::span<const Value>) {
    if (NodeOf(self)) Detach(self.object);
    // A node with no parent is left as it is.
    return Value();
}
Value HasChildNodes(VmState&, Value self, std::span<const Value>) {
    XmlData* d = NodeOf(self);
    return d ? Value::Bool(!d->children.empty()) : Value();
}

// The copy keeps the source's prototype, has no parent, and gets a new attributes object with the
// same values. Children are cloned only for a deep copy, and only down to kMaxXmlDepth.
Object* Clone(VmState& vm, Object* node, bool deep, size_t depth) {
    XmlData* d = node->xml.get();
    Object* copy = NewNode(vm, node->proto, d->type);
    copy->xml->name = d->name;
    copy->xml->value = d->value;
    for (String* key : vm.EnumerableNames(d->attributes)) vm.SetMember(copy->xml->attributes, key, vm.GetMember(d->attributes, key));
    if (deep && depth < kMaxXmlDepth) {
        for (Object* c : d->children) Insert(copy, Clone(vm, c, true, depth + 1), nullptr);
    }
    return copy;
}
Value CloneNode(VmState& vm, Value self, std::span<const Value> args) {
    if (!NodeOf(self)) return Value();
    // The argument chooses a deep copy. Without it the copy has no children.
    return Value::Obj(Clone(vm, self.object, vm.ToBoolean(Arg(args, 0)), 0));
}

Value NodeToString(VmState& vm, Value self, std::span<const Value>) {
    XmlData* d = NodeOf(self);
    if (!d) return Value::Str(vm.Intern(""));
    std::string out;
    // A document is taken to be a parentless element with no name. A parentless XMLNode element
    // with a null name matches too, and it then prints any inherited xmlDecl.
    if (!d->parent && d->name.IsNullish() && d->type == kElement) {
        // A document: its declarations come first.
        for (const char* decl : {"xmlDecl", "docTypeDecl"}) {
            const Value v = vm.GetMember(self.object, decl);
            if (!v.IsNullish()) out += vm.ToString(v)->text;
        }
    }
    Serialize(vm, self.object, out, 0);
    return Value::Str(vm.NewString(std::move(out)));
}

// ---- XML ----

Value XmlCtor(VmState& vm, Value self, std::span<const Value> args) {
    if (!vm.constructing || !self.IsObject()) return Value();
    Object* o = self.object;
    o->xml = std::make_unique<XmlData>();
    o->xml->type = kElement;
    o->xml->name = Value::Null();
    o->xml->attributes = vm.NewObject(vm.objectProto);
    // Text given to the constructor is parsed at once. At that point ignoreWhite comes from the
    // prototype, since the new instance has not set its own.
    if (!args.empty() && !args[0].IsNullish()) ParseInto(vm, o, vm.ToString(args[0])->text);
    return self;
}

Value ParseXml(VmState& vm, Value self, std::span<const Value> args) {
    // With no argument, the text comes from vm.ToString of the missing argument.
    if (NodeOf(self)) ParseInto(vm, self.object, vm.ToString(Arg(args, 0))->text);
    return Value();
}
Value CreateElement(VmState& vm, Value, std::span<const Value> args) {
    // The new node has no parent and takes XMLNode.prototype as looked up now. Nothing attaches it
    // to this document.
    Object* e = NewNode(vm, NodeProto(vm), kElement);
    e->xml->name = Value::Str(vm.ToString(Arg(args, 0)));
    return Value::Obj(e);
}
Value CreateTextNode(VmState& vm, Value, std::span<const Value> args) {
    Object* t = NewNode(vm, NodeProto(vm), kText);
    t->xml->value = Value::Str(vm.ToString(Arg(args, 0)));
    return Value::Obj(t);
}
Value False(VmState&, Value, std::span<const Value>) { return Value::Bool(false); }
Value Nothing(VmState&, Value, std::span<const Value>) { return Value(); }

// Reuses the property if `proto` already owns one. The getter is replaced, and the setter is
// cleared when none is given. The property is hidden from for-in and cannot be deleted.
void DefineGetter(VmState& vm, Object* proto, std::string_view name, NativeFn get, NativeFn set = nullptr) {
    String* key = vm.Intern(name);
    Property& p = vm.FindOwn(proto, key) ? *vm.FindOwn(proto, key) : proto->props.Insert(key);
    p.getter = vm.NewNative(get);
    p.setter = set ? vm.NewNative(set) : nullptr;
    p.flags = kDontEnum | kDontDelete;
}

}  // namespace

// XMLNode is built first, because XML.prototype inherits from XMLNode.prototype, which gives
// documents all the node getters and methods.
void InstallXmlBuiltins(VmState& vm) {
    Object* nodeCtor = vm.NewNative(XmlNodeCtor);
    Object* nodeProto = vm.NewObject(vm.objectProto);
    vm.DefineHidden(nodeCtor, "prototype", Value::Obj(nodeProto));
    vm.DefineHidden(nodeProto, "constructor", Value::Obj(nodeCtor));
    vm.DefineHidden(vm.global, "XMLNode", Value::Obj(nodeCtor));
    DefineGetter(vm, nodeProto, "nodeType", GetNodeType);
    DefineGetter(vm, nodeProto, "nodeName", GetNodeName, SetNodeName);
    DefineGetter(vm, nodeProto, "nodeValue", GetNodeValue, SetNodeValue);
    DefineGetter(vm, nodeProto, "attributes", GetAttributes, SetAttributes);
    DefineGetter(vm, nodeProto, "childNodes", GetChildNodes);
    DefineGetter(vm, nodeProto, "parentNode", GetParentNode);
    DefineGetter(vm, nodeProto, "firstChild", GetFirstChild);
    DefineGetter(vm, nodeProto, "lastChild", GetLastChild);
    DefineGetter(vm, nodeProto, "nextSibling", GetNextSibling);
    DefineGetter(vm, nodeProto, "previousSibling", GetPreviousSibling);
    DefineGetter(vm, nodeProto, "prefix", GetPrefix);
    DefineGetter(vm, nodeProto, "localName", GetLocalName);
    DefineGetter(vm, nodeProto, "namespaceURI", GetNamespaceUri);
    DefineMethod(vm, nodeProto, "appendChild", AppendChild);
    DefineMethod(vm, nodeProto, "insertBefore", InsertBefore);
    DefineMethod(vm, nodeProto, "removeNode", RemoveNode);
    DefineMethod(vm, nodeProto, "cloneNode", CloneNode);
    DefineMethod(vm, nodeProto, "hasChildNodes", HasChildNodes);
    DefineMethod(vm, nodeProto, "toString", NodeToString);
    DefineMethod(vm, nodeProto, "getNamespaceForPrefix", GetNamespaceForPrefix);
    DefineMethod(vm, nodeProto, "getPrefixForNamespace", GetPrefixForNamespace);

    Object* xmlCtor = vm.NewNative(XmlCtor);
    Object* xmlProto = vm.NewObject(nodeProto);
    vm.DefineHidden(xmlCtor, "prototype", Value::Obj(xmlProto));
    vm.DefineHidden(xmlProto, "constructor", Value::Obj(xmlCtor));
    vm.DefineHidden(vm.global, "XML", Value::Obj(xmlCtor));
    DefineMethod(vm, xmlProto, "parseXML", ParseXml);
    DefineMethod(vm, xmlProto, "createElement", CreateElement);
    DefineMethod(vm, xmlProto, "createTextNode", CreateTextNode);
    // The network calls never load or send anything. The first three answer false and the rest
    // answer undefined.
    DefineMethod(vm, xmlProto, "load", False);
    DefineMethod(vm, xmlProto, "send", False);
    DefineMethod(vm, xmlProto, "sendAndLoad", False);
    DefineMethod(vm, xmlProto, "addRequestHeader", Nothing);
    DefineMethod(vm, xmlProto, "getBytesLoaded", Nothing);
    DefineMethod(vm, xmlProto, "getBytesTotal", Nothing);
    // ParseInto reads this prototype default of false unless the document sets its own.
    vm.DefineHidden(xmlProto, "ignoreWhite", Value::Bool(false));
    vm.DefineHidden(xmlProto, "contentType", Value::Str(vm.Intern("application/x-www-form-urlencoded")));
}

}  // namespace kestrova::avm1::detail
