#include "office/XmlParts.h"

#include <array>
#include <cstring>
#include <vector>

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "office/CellValues.h"

namespace corvel::office {

namespace {

// The size of the pieces a large part is parsed in: big enough that the calls
// cost nothing next to the parsing, small enough that a piece's tree (some ten
// times its text) is nothing next to the sheet.
constexpr std::size_t kSliceBytes = 1 << 20;
// A slice cut at the next end tag of a child may grow to this at most.
constexpr std::size_t kMaxQuickSliceBytes = 8 << 20;

constexpr unsigned kWholeParse = pugi::parse_default | pugi::parse_ws_pcdata_single;
// The attributes the slices are read for are numbers, addresses and codes:
// their white space needs no normalising.
constexpr unsigned kSliceParse = (kWholeParse & ~pugi::parse_wconv_attribute) | pugi::parse_fragment;

ECorvelError Malformed(std::string_view partName, std::size_t offset) {
    return ECorvelError(Format(texts::kOfficeBadXml, {partName, offset}));
}

// UTF-16 after its byte order mark, as UTF-8.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string_view partName) {
    auto bad = [&] { return ECorvelError(Format(texts::kOfficeXmlEncoding, {partName})); };
    if (bytes.size() % 2 != 0) throw bad();
    auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t cp = unitAt(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 3 >= bytes.size()) throw bad();
            const char32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) throw bad();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            throw bad();
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Makes the text UTF-8 and returns where the XML starts (after a byte order mark).
std::size_t PrepareText(std::string& text, std::string_view partName) {
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
        static_cast<unsigned char>(text[1]) == 0xFE) {
        text = Utf16ToUtf8(std::string_view(text).substr(2), false, partName);
    } else if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFE &&
               static_cast<unsigned char>(text[1]) == 0xFF) {
        text = Utf16ToUtf8(std::string_view(text).substr(2), true, partName);
    } else if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        return 3;
    }
    return 0;
}

// The characters that matter inside a tag.
constexpr auto kTagSpecial = [] {
    std::array<bool, 256> special{};
    for (unsigned char c : {'<', '>', '"', '\''}) special[c] = true;
    return special;
}();

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameEnd(char c) { return IsSpace(c) || c == '/' || c == '>'; }

void AppendTextOf(std::string& out, pugi::xml_node t) {
    for (pugi::xml_node piece : t.children())
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata) out += piece.value();
}

}  // namespace

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node ChildElement(pugi::xml_node node, std::string_view localName) {
    for (pugi::xml_node child : node.children())
        if (IsElement(child, localName)) return child;
    return {};
}

pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, std::string_view localName) {
    for (pugi::xml_attribute a : node.attributes())
        if (LocalName(a.name()) == localName) return a;
    return {};
}

pugi::xml_node ParseWholePart(pugi::xml_document& document, std::string& text, std::string_view partName,
                              std::string_view rootName) {
    const std::size_t start = PrepareText(text, partName);
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(text.data() + start, text.size() - start, kWholeParse, pugi::encoding_utf8);
    if (!result) throw Malformed(partName, start + static_cast<std::size_t>(result.offset));
    pugi::xml_node root = document.document_element();
    if (!IsElement(root, rootName)) throw ECorvelError(Format(texts::kOfficeXmlRoot, {partName, rootName}));
    return root;
}

void ForEachChildElement(std::string& text, std::string_view partName, const std::vector<TChildVisitor>& visitors) {
    if (visitors.empty()) return;
    const std::string_view rootName = visitors.front().Path.front();
    std::size_t pos = PrepareText(text, partName);
    char* const data = text.data();
    const std::size_t size = text.size();
    const std::string_view all(data, size);

    std::vector<std::string_view> open;  // the names of the elements open at pos, the root first
    // For each visitor, how many of the open elements, from the root, are its
    // path's; and whether its element has been read.
    std::vector<std::size_t> matched(visitors.size(), 0);
    std::vector<bool> done(visitors.size(), false);
    const TChildVisitor* inside = nullptr;  // the visitor whose element the scan is in
    std::size_t innerDepth = 0;             // how many elements inside that one are open
    std::size_t sliceStart = 0;
    bool rootSeen = false;
    pugi::xml_document slice;
    // Once the first child has been read tag by tag, the children are cut
    // into slices at the text of a child's end tag (such as "</row>") found a
    // megabyte on, without a look at the tags between; pugixml checks the
    // slice. Should it refuse it (the text stood in a comment or character
    // data, or the element ended before), the tags are read one by one from
    // there on, as at the start.
    std::string childEnd;
    bool quickCuts = true;
    std::string quickSlice;  // a copy, parsed in place, so that a refused slice is left as it was

    // Parses the children between sliceStart and end; the scan has passed them,
    // and the in-place parse changes nothing before sliceStart.
    auto flush = [&](std::size_t end) {
        if (end > sliceStart) {
            const pugi::xml_parse_result result =
                slice.load_buffer_inplace(data + sliceStart, end - sliceStart, kSliceParse, pugi::encoding_utf8);
            if (!result) throw Malformed(partName, sliceStart + static_cast<std::size_t>(result.offset));
            for (pugi::xml_node child : slice.children())
                if (child.type() == pugi::node_element) inside->OnChild(child);
        }
        sliceStart = end;
    };
    auto cutQuickly = [&] {
        const std::size_t from = std::max(pos, sliceStart + kSliceBytes);
        const std::size_t found = from < size ? all.find(childEnd, from) : std::string_view::npos;
        if (found == std::string_view::npos || found + childEnd.size() - sliceStart > kMaxQuickSliceBytes) {
            quickCuts = false;  // no end tag near enough: the rest is read tag by tag
            return;
        }
        const std::size_t end = found + childEnd.size();
        quickSlice.assign(data + sliceStart, end - sliceStart);
        if (!slice.load_buffer_inplace(quickSlice.data(), quickSlice.size(), kSliceParse, pugi::encoding_utf8)) {
            quickCuts = false;
            return;
        }
        for (pugi::xml_node child : slice.children())
            if (child.type() == pugi::node_element) inside->OnChild(child);
        sliceStart = pos = end;
    };
    auto skipPast = [&](std::size_t from, std::string_view terminator) {
        const std::size_t end = all.find(terminator, from);
        if (end == std::string_view::npos) throw Malformed(partName, from);
        return end + terminator.size();
    };

    while (pos < size) {
        if (inside && innerDepth == 0 && quickCuts && !childEnd.empty()) {
            cutQuickly();
            if (pos >= size) break;
        }
        std::size_t tag = pos;
        if (data[pos] != '<') {  // text; tags mostly follow each other directly
            const auto* lt = static_cast<const char*>(std::memchr(data + pos, '<', size - pos));
            tag = lt ? static_cast<std::size_t>(lt - data) : size;
            if (open.empty())
                for (std::size_t i = pos; i < tag; ++i)
                    if (!IsSpace(data[i])) throw Malformed(partName, i);  // text outside the root
            if (!lt) break;
        }
        const char kind = tag + 1 < size ? data[tag + 1] : '\0';
        if (kind == '?') {
            pos = skipPast(tag + 2, "?>");
        } else if (kind == '!') {
            const std::string_view rest = all.substr(tag);
            if (rest.starts_with("<!--")) {
                pos = skipPast(tag + 4, "-->");
            } else if (rest.starts_with("<![CDATA[") && !open.empty()) {
                pos = skipPast(tag + 9, "]]>");
            } else {
                // A document type declaration, which could define entities:
                // never part of a workbook, so not read at all.
                throw Malformed(partName, tag);
            }
        } else if (kind == '/') {
            if (inside && innerDepth > 0) {
                // Below the visited element only the depth is followed here:
                // the names are pugixml's to check when it parses the slice.
                const auto* gt = static_cast<const char*>(std::memchr(data + tag, '>', size - tag));
                if (!gt) throw Malformed(partName, tag);
                pos = static_cast<std::size_t>(gt - data) + 1;
                if (--innerDepth == 0 && pos - sliceStart >= kSliceBytes) flush(pos);
                continue;
            }
            std::size_t i = tag + 2;
            while (i < size && !IsNameEnd(data[i])) ++i;
            const std::string_view name = all.substr(tag + 2, i - tag - 2);
            while (i < size && IsSpace(data[i])) ++i;
            if (i >= size || data[i] != '>' || open.empty() || open.back() != name) throw Malformed(partName, tag);
            open.pop_back();
            for (std::size_t& m : matched) m = std::min(m, open.size());
            pos = i + 1;
            if (inside) {  // the visited element ends
                flush(tag);
                inside = nullptr;
            }
        } else {
            std::size_t i = tag + 1;
            while (i < size && !IsNameEnd(data[i])) ++i;
            const std::string_view name = all.substr(tag + 1, i - tag - 1);
            if (name.empty()) throw Malformed(partName, tag);
            // The attributes: a '>' inside a quoted value does not end the tag;
            // a '<' is allowed nowhere in a tag.
            char quote = 0;
            for (; i < size; ++i) {
                const char c = data[i];
                if (!kTagSpecial[static_cast<unsigned char>(c)]) continue;
                if (c == '<') throw Malformed(partName, i);
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else {
                    break;  // '>'
                }
            }
            if (i >= size) throw Malformed(partName, tag);
            const bool selfClosing = data[i - 1] == '/';
            pos = i + 1;
            if (inside) {
                if (innerDepth == 0 && childEnd.empty()) childEnd = "</" + std::string(name) + ">";
                if (!selfClosing) {
                    ++innerDepth;
                } else if (innerDepth == 0 && pos - sliceStart >= kSliceBytes) {
                    flush(pos);
                }
                continue;
            }
            if (open.empty()) {
                if (rootSeen) throw Malformed(partName, tag);  // a second root
                rootSeen = true;
                if (LocalName(name) != rootName)
                    throw ECorvelError(Format(texts::kOfficeXmlRoot, {partName, rootName}));
            }
            const std::size_t depth = open.size();
            if (!selfClosing) open.push_back(name);
            for (std::size_t k = 0; k < visitors.size() && !inside; ++k) {
                const auto& path = visitors[k].Path;
                if (done[k] || matched[k] != depth || depth >= path.size() || LocalName(name) != path[depth]) continue;
                if (selfClosing) {
                    if (depth + 1 == path.size()) done[k] = true;  // an element without children
                } else if (++matched[k] == path.size()) {
                    done[k] = true;
                    inside = &visitors[k];
                    innerDepth = 0;
                    sliceStart = pos;
                }
            }
        }
    }
    if (!rootSeen || !open.empty()) throw Malformed(partName, size);
}

std::string_view ElementText(pugi::xml_node node, std::string& storage) {
    const pugi::xml_node first = node.first_child();
    if (!first) return {};
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return first.value();
    storage.clear();
    AppendTextOf(storage, node);
    return storage;
}

std::string RichText(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (IsElement(child, "t")) {
            AppendTextOf(text, child);
        } else if (IsElement(child, "r")) {
            for (pugi::xml_node run : child.children())
                if (IsElement(run, "t")) AppendTextOf(text, run);
        }
    }
    DecodeXmlCharacterEscapes(text);
    return text;
}

}  // namespace corvel::office
