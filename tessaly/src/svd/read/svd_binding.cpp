/*
 * Builds the device model from an SVD file in one pass over the reader. BindDevice checks the root
 * element and hands the nested blocks down: peripherals to registers and clusters, registers to
 * fields, fields to enumerated values. A binder notes the element number and attributes while the
 * reader still stands on the start tag, then lets Children call its lambda, which picks a branch
 * by the child's name. Children may come in any order, so rules that depend on several of them run
 * after Children returns. All binders share the one reader, so each call moves the position for
 * its caller too.
 */
#include "svd/read/svd_binding.hpp"

#include <stdexcept>
#include <utility>

namespace tessaly {
namespace {

// The text of an element kept for the checks, with the element's position.
SourceText ReadSourceText(SvdReader& r) {
    // Taken in a statement of its own because a braced list is evaluated from left to right:
    // written after ReadText there, ElementNumber would be asked once the text has been read.
    const std::uint32_t element = r.ElementNumber();
    return {r.ReadText(), element};
}

// Offset and size stay as text here, with no number parsed. When a child is repeated, the later
// text replaces the earlier one.
AddressBlock BindAddressBlock(SvdReader& r) {
    AddressBlock block;
    block.m_i_sourceElement = r.ElementNumber();
    r.Children([&] {
        if (r.IsNamed("offset")) {
            block.m_offset = r.ReadText();
        } else if (r.IsNamed("size")) {
            block.m_size = r.ReadText();
        } else if (r.IsNamed("usage")) {
            block.m_usage = r.ReadText();
        } else {
            // Children without a place in the model are passed over rather than refused; the other
            // binders end their chains the same way.
            r.Skip();
        }
    });
    return block;
}

Interrupt BindInterrupt(SvdReader& r) {
    Interrupt interrupt;
    interrupt.m_i_sourceElement = r.ElementNumber();
    r.Children([&] {
        if (r.IsNamed("name")) {
            interrupt.m_name = r.ReadText();
        } else if (r.IsNamed("value")) {
            interrupt.m_value = r.ReadText();
        } else {
            r.Skip();
        }
    });
    return interrupt;
}

Cpu BindCpu(SvdReader& r) {
    Cpu cpu;
    // The number is that of the cpu element itself, taken before its children are visited.
    cpu.m_i_sourceElement = r.ElementNumber();
    r.Children([&] {
        if (r.IsNamed("name")) {
            cpu.m_name = r.ReadText();
        } else if (r.IsNamed("revision")) {
            cpu.m_revision = r.ReadText();
        } else if (r.IsNamed("endian")) {
            cpu.m_endian = r.ReadText();
        } else if (r.IsNamed("nvicPrioBits")) {
            cpu.m_nvicPrioBits = r.ReadText();
        } else if (r.IsNamed("deviceNumInterrupts")) {
            cpu.m_deviceNumInterrupts = r.ReadText();
        } else {
            r.Skip();
        }
    });
    return cpu;
}

EnumeratedValue BindEnumeratedValue(SvdReader& r) {
    EnumeratedValue entry;
    entry.mISourceElement = r.ElementNumber();
    r.Children([&] {
        if (r.IsNamed("name")) {
            entry.mName(r.ReadText());
        } else if (r.IsNamed("description")) {
            entry.mDescription(r.ReadText());
        } else if (r.IsNamed("value")) {
            entry.mValue(r.ReadText());
        } else if (r.IsNamed("isDefault")) {
            entry.mIsDefault(r.ReadText());
        } else {
            r.Skip();
        }
    });
    return entry;
}

EnumeratedValues BindEnumeratedValues(SvdReader& r) {
    EnumeratedValues block;
    block.m_i_sourceElement = r.ElementNumber();
    // The member is called only when the attribute is there, so a block without derivedFrom keeps
    // the state it was constructed with.
    if (auto derived = r.Attribute("derivedFrom")) block.m_derivated(derived);
    r.Children([&] {
        if (r.IsNamed("enumeratedValue")) {
            // Most blocks hold two to four values: room for them at once spares the regrowth.
            if (block.m_enumeratedValue->empty()) block.m_enumeratedValue->reserve(4);
            // The list is reached without a check, so a newly constructed EnumeratedValues must
            // already hold one. Values are appended in file order, and duplicates are kept.
            block.m_enumeratedValue->push_back(BindEnumeratedValue(r));
        } else if (r.IsNamed("name")) {
            block.m_name(r.ReadText());
        } else if (r.IsNamed("usage")) {
            block.m_usage = r.ReadText();
        } else {
            r.Skip();
        }
    });
    return block;
}

Field BindField(SvdReader& r) {
    Field field;
    field.m_i_sourceElement = r.ElementNumber();
    field.m_i_sourceLine = static_cast<std::uint32_t>(r.Line());
    if (auto derived = r.Attribute("derivedFrom")) field.m_derivated(derived);
    // The two flags record which elements were present, and the decision waits until all children
    // are read because bitWidth may stand before or after bitOffset. A lone bitOffset of 5 gets
    // width 1; bitOffset 4 with bitWidth 3 keeps what was read. A field placed by bitRange, or by
    // lsb and msb, leaves both flags false, so the default does not touch it.
    bool offsetGiven = false;
    bool widthGiven = false;
    r.Children([&] {
        if (r.IsNamed("name")) {
            field.m_name(r.ReadText());
        } else if (r.IsNamed("description")) {
            field.m_description(r.ReadText());
        } else if (r.IsNamed("bitOffset")) {
            field.m_bitOffset(r.ReadText());
            offsetGiven = true;
        } else if (r.IsNamed("bitWidth")) {
            field.m_bitWidth(r.ReadText());
            widthGiven = true;
        } else if (r.IsNamed("bitRange")) {
            // The position can be written in three ways: offset and width, a range, or lsb and
            // msb. Nothing here insists on a single one; if a field mixes them, the calls run in
            // the order of the file.
            field.m_bitRange(r.ReadText());
        } else if (r.IsNamed("lsb")) {
            field.m_lsb(r.ReadText());
        } else if (r.IsNamed("msb")) {
            field.m_msb(r.ReadText());
        } else if (r.IsNamed("access")) {
            field.m_access(r.ReadText());
        } else if (r.IsNamed("readAction")) {
            field.m_readAction(r.ReadText());
        } else if (r.IsNamed("modifiedWriteValues")) {
            field.m_modifiedWriteValues(r.ReadText());
        } else if (r.IsNamed("enumeratedValues")) {
            // A field may hold several enumeratedValues blocks; they are appended as separate
            // blocks, not merged as repeated fields blocks are.
            field.m_enumeratedValues->push_back(BindEnumeratedValues(r));
        } else if (r.IsNamed("dim")) {
            field.m_dim(r.ReadText());
        } else if (r.IsNamed("dimIncrement")) {
            field.m_dimIncrement(r.ReadText());
        } else if (r.IsNamed("dimIndex")) {
            field.m_dimIndex = r.ReadText();
        } else {
            r.Skip();
        }
    });
    // A bit offset without a width names one bit.
    if (offsetGiven && !widthGiven) field.m_i_bitWidth = 1;
    return field;
}

// A repeated "fields" block adds its fields to those of the first one.
std::shared_ptr<Fields> BindFields(SvdReader& r, std::shared_ptr<Fields> fields) {
    // A null pointer marks the first block of the register. Later blocks pass in the object made
    // then, so its fields stay in front and the new ones follow.
    if (!fields) fields = std::make_shared<Fields>();
    r.Children([&] {
        if (r.IsNamed("field")) {
            fields->m_field.push_back(BindField(r));
        } else {
            r.Skip();
        }
    });
    return fields;
}

Register BindRegister(SvdReader& r) {
    Register reg;
    reg.m_i_sourceElement = r.ElementNumber();
    if (auto derived = r.Attribute("derivedFrom")) reg.m_derivated(derived);
    r.Children([&] {
        if (r.IsNamed("name")) {
            reg.m_name(r.ReadText());
        } else if (r.IsNamed("description")) {
            reg.m_description(r.ReadText());
        } else if (r.IsNamed("displayName")) {
            reg.m_displayName(r.ReadText());
        } else if (r.IsNamed("addressOffset")) {
            reg.m_offset(r.ReadText());
        } else if (r.IsNamed("size")) {
            reg.m_size(r.ReadText());
        } else if (r.IsNamed("access")) {
            reg.m_access(r.ReadText());
        } else if (r.IsNamed("readAction")) {
            reg.m_readAction(r.ReadText());
        } else if (r.IsNamed("fields")) {
            // The move leaves the member null while BindFields runs, and the assignment puts the
            // same object back. Dropping the result would lose the fields already read.
            reg.m_fields = BindFields(r, std::move(reg.m_fields));
        } else if (r.IsNamed("dim")) {
            // The dim elements are recorded, not expanded: a register with a dim of 4 still gives
            // one Register in the list.
            reg.m_dim(r.ReadText());
        } else if (r.IsNamed("dimIncrement")) {
            reg.m_dimIncrement(r.ReadText());
        } else if (r.IsNamed("dimIndex")) {
            reg.m_dimIndex = r.ReadText();
        } else if (r.IsNamed("resetValue")) {
            // Kept with the number of the resetValue element itself, which differs from the
            // register's own number in m_i_sourceElement.
            reg.m_resetValue = ReadSourceText(r);
        } else if (r.IsNamed("resetMask")) {
            reg.m_resetMask = ReadSourceText(r);
        } else if (r.IsNamed("alternateRegister")) {
            reg.m_alternateRegister = r.ReadText();
        } else if (r.IsNamed("alternateGroup")) {
            reg.m_alternateGroup = r.ReadText();
        } else if (r.IsNamed("modifiedWriteValues")) {
            reg.m_s_modifiedWriteValues = r.ReadText();
        } else {
            r.Skip();
        }
    });
    // The register's modifiedWriteValues is its fields' where they give none.
    if (reg.m_s_modifiedWriteValues && reg.m_fields) {
        // Has to follow Children, since modifiedWriteValues may stand after the fields block. With
        // "oneToClear" on the register, a field without a value receives it, while a field that
        // has "zeroToSet" keeps its own. A register without a fields block of its own passes
        // nothing on here.
        for (Field& field : reg.m_fields->m_field) {
            if (!field.m_s_modifiedWriteValues) {
                field.m_modifiedWriteValues(*reg.m_s_modifiedWriteValues);
            }
        }
    }
    return reg;
}

Cluster BindCluster(SvdReader& r) {
    Cluster cluster;
    cluster.m_i_sourceElement = r.ElementNumber();
    cluster.m_derivated = r.Attribute("derivedFrom");
    r.Children([&] {
        if (r.IsNamed("cluster")) {
            // Clusters nest by recursion, so the call depth follows the nesting in the file.
            // Registers and nested clusters go to separate lists, which lose their order relative
            // to each other; the source element numbers still tell it.
            cluster.m_cluster.push_back(BindCluster(r));
        } else if (r.IsNamed("register")) {
            cluster.m_register.push_back(BindRegister(r));
        } else if (r.IsNamed("name")) {
            cluster.m_name = r.ReadText();
        } else if (r.IsNamed("addressOffset")) {
            cluster.m_offset(r.ReadText());
        } else if (r.IsNamed("dim")) {
            cluster.m_dim(r.ReadText());
        } else if (r.IsNamed("dimIncrement")) {
            cluster.m_dimIncrement(r.ReadText());
        } else if (r.IsNamed("dimIndex")) {
            cluster.m_dimIndex = r.ReadText();
        } else if (r.IsNamed("size")) {
            cluster.m_size(r.ReadText());
        } else if (r.IsNamed("access")) {
            cluster.m_access(r.ReadText());
        } else if (r.IsNamed("alternateCluster")) {
            cluster.m_alternateCluster = r.ReadText();
        } else {
            r.Skip();
        }
    });
    return cluster;
}

// A repeated "registers" block adds its content to that of the first one.
std::shared_ptr<Registers> BindRegisters(SvdReader& r, std::shared_ptr<Registers> registers) {
    // Works as BindFields does: the object is created for the first block and extended by later
    // ones, so registers and clusters from two blocks end up in the same lists.
    if (!registers) registers = std::make_shared<Registers>();
    r.Children([&] {
        if (r.IsNamed("register")) {
            registers->m_register.push_back(BindRegister(r));
        } else if (r.IsNamed("cluster")) {
            registers->m_cluster.push_back(BindCluster(r));
        } else {
            r.Skip();
        }
    });
    return registers;
}

Peripheral BindPeripheral(SvdReader& r) {
    Peripheral peripheral;
    peripheral.m_i_sourceElement = r.ElementNumber();
    if (auto derived = r.Attribute("derivedFrom")) peripheral.m_derivated(derived);
    r.Children([&] {
        if (r.IsNamed("name")) {
            peripheral.m_name(r.ReadText());
        } else if (r.IsNamed("description")) {
            peripheral.m_description(r.ReadText());
        } else if (r.IsNamed("groupName")) {
            peripheral.m_groupName(r.ReadText());
        } else if (r.IsNamed("baseAddress")) {
            peripheral.m_baseaddr(r.ReadText());
        } else if (r.IsNamed("registers")) {
            // The pointer is moved in and assigned back, so a second registers block extends the
            // first instead of replacing it.
            peripheral.m_registers = BindRegisters(r, std::move(peripheral.m_registers));
        } else if (r.IsNamed("size")) {
            peripheral.m_size(r.ReadText());
        } else if (r.IsNamed("dim")) {
            peripheral.m_dim(r.ReadText());
        } else if (r.IsNamed("dimIncrement")) {
            peripheral.m_dimIncrement(r.ReadText());
        } else if (r.IsNamed("dimIndex")) {
            peripheral.m_dimIndex = r.ReadText();
        } else if (r.IsNamed("access")) {
            peripheral.m_access(r.ReadText());
        } else if (r.IsNamed("addressBlock")) {
            // Address blocks and interrupts are collected, one entry per element in file order,
            // whereas a repeated alternatePeripheral keeps just the last text.
            peripheral.m_addressBlock.push_back(BindAddressBlock(r));
        } else if (r.IsNamed("interrupt")) {
            peripheral.m_interrupt.push_back(BindInterrupt(r));
        } else if (r.IsNamed("alternatePeripheral")) {
            peripheral.m_alternatePeripheral = r.ReadText();
        } else {
            r.Skip();
        }
    });
    return peripheral;
}

// A repeated "peripherals" block adds its peripherals to those of the first one.
void BindPeripherals(SvdReader& r, Peripherals& peripherals) {
    // Appends to the caller's object, which must exist already; BindDevice creates it before the
    // call.
    r.Children([&] {
        if (r.IsNamed("peripheral")) {
            peripherals.m_peripheral.push_back(BindPeripheral(r));
        } else {
            r.Skip();
        }
    });
}

}  // namespace

// Returns a device owned by the caller, or throws std::runtime_error when there is no root element
// or it is not a plain device element. The reader is used up afterwards.
std::unique_ptr<device> BindDevice(SvdReader& r) {
    if (!r.ReadToElement()) throw std::runtime_error("The SVD file has no root element.");
    // Both tests must pass, so a device element inside a namespace is refused with the same
    // message as a wrong name.
    if (!r.IsNamed("device") || !r.InNoNamespace()) {
        throw std::runtime_error("The root element <" + r.Name() +
                                 "> was not expected; it must be <device>.");
    }
    auto top = std::make_unique<device>();
    r.Children([&] {
        if (r.IsNamed("name")) {
            top->m_name(r.ReadText());
        } else if (r.IsNamed("description")) {
            top->m_description(r.ReadText());
        } else if (r.IsNamed("width")) {
            top->m_width(r.ReadText());
        } else if (r.IsNamed("size")) {
            top->m_size(r.ReadText());
        } else if (r.IsNamed("access")) {
            top->m_access(r.ReadText());
        } else if (r.IsNamed("version")) {
            top->m_version = r.ReadText();
        } else if (r.IsNamed("vendor")) {
            if (!top->m_vendor) top->m_vendor = r.ReadText();
        } else if (r.IsNamed("peripherals")) {
            // Created for the first block only, because a second emplace would destroy the
            // peripherals already bound.
            if (!top->m_peripherals) top->m_peripherals.emplace();
            BindPeripherals(r, *top->m_peripherals);
        } else if (r.IsNamed("cpu")) {
            // Unlike peripherals, a repeated cpu element is not merged: the later one replaces the
            // earlier one whole.
            top->m_cpu = BindCpu(r);
        } else if (r.IsNamed("processors")) {
            top->m_processors = r.ReadText();
        } else {
            r.Skip();
        }
    });
    // Read to the end so that validation and well-formedness cover the whole file.
    while (r.Read()) {
    }
    // Reached only once the rest of the file has been read; an exception before this point
    // destroys the partly filled device along with its unique_ptr.
    return top;
}

}  // namespace tessaly
