#pragma once

#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The XML parts of a .xlsx workbook, read with pugixml. Element names compare
// by their local name, so a part written with a namespace prefix ("x:row")
// reads like one without. The text of a part may be UTF-8 (with or without a
// byte order mark) or UTF-16 with a byte order mark; it is parsed in place.
namespace corvel::office {

// The name without its namespace prefix.
std::string_view LocalName(std::string_view name);
// Whether the node is an element of that local name. Called for every cell,
// so the usual name without a prefix is compared without measuring it first.
inline bool IsElement(pugi::xml_node node, std::string_view localName) {
    if (node.type() != pugi::node_element) return false;
    const char* name = node.name();
    if (std::strncmp(name, localName.data(), localName.size()) == 0 && name[localName.size()] == '\0') return true;
    return std::strchr(name, ':') != nullptr && LocalName(name) == localName;
}
// The first child element, or attribute, of that local name; an empty handle when none.
pugi::xml_node ChildElement(pugi::xml_node node, std::string_view localName);
pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, std::string_view localName);

// Parses a small part (the relationships, the workbook) as one tree, in place:
// the text must outlive the document. Throws ECorvelError naming the part when it is
// not well-formed XML or its root element is not rootName.
pugi::xml_node ParseWholePart(pugi::xml_document& document, std::string& text, std::string_view partName,
                              std::string_view rootName);

// What to do with the children of one element of a part: Path names it by
// the local names from the root down (e.g. {"worksheet", "sheetData"}), and
// OnChild is called for each of its child elements, in order. Only the first
// element at the path counts; without one nothing is called.
struct TChildVisitor {
    std::vector<std::string_view> Path;
    std::function<void(pugi::xml_node)> OnChild;
};

// Visits the children of the visitors' elements (which must not lie inside
// one another, and whose paths all start with the root's name) in one pass
// over the text. The children are parsed in slices of a megabyte or a few (a
// child is never split), so a large part never stands in memory as one tree.
// Outside the slices the text is checked to be well-formed at the level of
// tags (every element closed, in order, one root, no document type
// declaration), and each slice is checked by pugixml, so that together the
// whole text is. Throws ECorvelError naming the part when it is not, or when
// its root is not the paths' first name; the callbacks' exceptions pass
// through. The text is parsed in place and cannot be read again.
void ForEachChildElement(std::string& text, std::string_view partName, const std::vector<TChildVisitor>& visitors);

// The text of an element's character data (all of it, CDATA sections
// included): a view into the tree when it is one piece, as it nearly always
// is, else the pieces joined in storage.
std::string_view ElementText(pugi::xml_node node, std::string& storage);

// The text of an element the way the cells of a sheet and the shared strings
// hold it: its own <t>, or the <t> of each of its runs <r> (rich text) one
// after another; the phonetic hints <rPh> are left out. Escapes "_xHHHH_"
// are decoded.
std::string RichText(pugi::xml_node node);

}  // namespace corvel::office
