#pragma once
// The order of a run of fixed-length keys by invariant (1) of cdx_format.h: key bytes, then record
// number, where key i belongs to the i-th record of the run. For a tag build and for a batch's
// keys. Keys are ranked eight bytes at a time: a radix sort on the first eight (stable, so keys
// that tie stay in record order), then only runs that tie and differ further are ranked on the
// next eight; runs of wholly equal keys, common in blank and low-cardinality fields, are never
// compared again.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dbf {

// Fills *order with 0..count-1 ranked as above. REQUIRES: `keys` holds count x len bytes.
void sortKeys(const uint8_t* keys, uint32_t len, size_t count, std::vector<uint32_t>* order);

}  // namespace dbf
