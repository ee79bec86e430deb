#pragma once

namespace package {

// Decodes the payload into WorkDir\pqinst.tmp, written anew. A stream that
// does not decode raises an error and leaves the payload file empty.
void DecodePayload();

}  // namespace package
