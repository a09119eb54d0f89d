/*
 * Builds a Module from an IPCore tree by recursive descent: slices hold registers, registers hold
 * fields and fields hold value entries. The function for each level returns a finished object that
 * its caller stores. Children are recognised by name in whatever order they come, and unknown ones
 * are skipped. Attributes that the setters parse are read inside ReadElement, so a failure carries
 * the element's name and line.
 */
#include "model/load/ipcore_reader.hpp"

#include "korvane/exception.hpp"
#include "model/load/dom_access.hpp"

namespace korvane::model {

namespace {

FieldValues ReadValues(xmlNodePtr node) {
    FieldValues values;
    for (xmlNodePtr entryNode : ElementChildren(node)) {
        if (!Named(entryNode, "Entry")) continue;
        // The entry is filled in place; the reference stays valid because the list does not grow
        // again until the next pass.
        FieldValuesEntry& entry = values.Items.emplace_back();
        for (xmlNodePtr child : ElementChildren(entryNode)) {
            if (Named(child, "Value")) {
                // The note names the Value element itself, which is closer to the fault than the
                // Entry around it.
                ReadElement(child, [&] { entry.setValue(TextOf(child)); });
            } else if (Named(child, "Description")) {
                entry.setDescription(TextOf(child));
            }
        }
    }
    return values;
}

Field ReadField(xmlNodePtr node) {
    Field field;
    // A missing range is passed as empty text, which setRange rejects. The children are read
    // outside this wrapper, so their errors do not collect a further note at each level.
    ReadElement(node, [&] { field.setRange(Attribute(node, "range").value_or("")); });
    for (xmlNodePtr child : ElementChildren(node)) {
        if (Named(child, "ShortName")) {
            field.ShortName = TextOf(child);
        } else if (Named(child, "LongName")) {
            field.setLongName(TextOf(child));
        } else if (Named(child, "Access")) {
            field.setMAccess(TextOf(child));
        } else if (Named(child, "RGAccess")) {
            field.setMRGAccess(TextOf(child));
        } else if (Named(child, "modifiedWriteValues")) {
            field.setMModifiedWriteValues(TextOf(child));
        } else if (Named(child, "Values")) {
            field.Values = ReadValues(child);
        }
    }
    return field;
}

Register ReadRegister(xmlNodePtr node) {
    Register reg;
    // Offset and size share one wrapper, so an error in either is reported against the register's
    // element.
    ReadElement(node, [&] {
        reg.setOffset(Attribute(node, "offset").value_or(""));
        reg.setSize(Attribute(node, "size").value_or(""));
    });
    for (xmlNodePtr child : ElementChildren(node)) {
        if (Named(child, "ShortName")) {
            reg.ShortName = TextOf(child);
        } else if (Named(child, "LongName")) {
            reg.setLongName(TextOf(child));
        } else if (Named(child, "Fields")) {
            // Created before any child is read, so an empty Fields element gives a present but
            // empty list, unlike a register without the element. A second Fields element would
            // replace the first one's list.
            RegisterFields& fields = reg.Fields.emplace();
            for (xmlNodePtr fieldNode : ElementChildren(child)) {
                if (Named(fieldNode, "Field")) fields.Items.push_back(ReadField(fieldNode));
            }
        }
    }
    return reg;
}

SubModuleContainer ReadSlice(xmlNodePtr node) {
    SubModuleContainer slice;
    ReadElement(node, [&] {
        slice.setOffset(Attribute(node, "offset").value_or(""));
        slice.setAccess(Attribute(node, "access").value_or(""));
        slice.setSize(Attribute(node, "size").value_or(""));
    });
    for (xmlNodePtr child : ElementChildren(node)) {
        if (Named(child, "Name")) {
            slice.Name = TextOf(child);
        } else if (Named(child, "Registers")) {
            // As with a register's fields, an empty Registers element leaves a present but empty
            // list.
            Registers& registers = slice.registers.emplace();
            for (xmlNodePtr regNode : ElementChildren(child)) {
                if (Named(regNode, "Register")) registers.Items.push_back(ReadRegister(regNode));
            }
        }
    }
    return slice;
}

SubModule ReadSlices(xmlNodePtr node) {
    SubModule slices;
    // Passed on as an optional, so a missing name is not turned into empty text. XML names are
    // case-sensitive, and this attribute has a capital N.
    slices.setName(Attribute(node, "Name"));
    for (xmlNodePtr child : ElementChildren(node)) {
        if (Named(child, "Slice")) {
            // Slices and nested groupings go into one list, which keeps their document order.
            slices.Items.emplace_back(std::make_unique<SubModuleContainer>(ReadSlice(child)));
        } else if (Named(child, "SubSlices")) {
            // Recurses once per nesting level, so the depth of the document sets the depth of the
            // call stack.
            slices.Items.emplace_back(std::make_unique<SubModule>(ReadSlices(child)));
        }
    }
    return slices;
}

}  // namespace

Module ReadIPCore(xmlDocPtr doc) {
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // libxml2 returns null for a document without a root element; the error then quotes an empty
    // name.
    if (root == nullptr || !Named(root, "IPCore")) {
        const std::string found = root != nullptr ? reinterpret_cast<const char*>(root->name) : "";
        throw QuarlinXMLException("root element '" + found + "' is not 'IPCore'");
    }
    Module module;
    for (xmlNodePtr child : ElementChildren(root)) {
        if (Named(child, "id")) {
            // Plain texts are assigned, so if an element is repeated, the last one wins.
            module.id = TextOf(child);
        } else if (Named(child, "ShortName")) {
            module.ShortName = TextOf(child);
        } else if (Named(child, "LongName")) {
            module.LongName = TextOf(child);
        } else if (Named(child, "DerivedFrom")) {
            module.DerivedFrom = TextOf(child);
        } else if (Named(child, "Slices")) {
            module.SubModules = ReadSlices(child);
        }
    }
    return module;
}

}  // namespace korvane::model
