/*
 * Setters parse their text into 32-bit numbers; the offset reads back as hexadecimal text, so it
 * need not match the text that was set.
 */
#include "svd/model/cluster.hpp"

#include "svd/model/number_parsing.hpp"

namespace tessaly {

std::string Cluster::m_offset() const { return ToHexText(m_i_offset); }

void Cluster::m_offset(const std::string& text) { m_i_offset = ParseSvdNumber32(text); }

void Cluster::m_dim(const std::string& text) { m_i_dim = ParseSvdNumber32(text); }

void Cluster::m_dimIncrement(const std::string& text) { m_i_dimIncrement = ParseSvdNumber32(text); }

void Cluster::m_size(const std::string& text) { m_i_size = ParseSvdNumber32(text); }

}  // namespace tessaly
