/*
 * Decodes the compressed payload inside the running installer into the payload file in WorkDir. It
 * uses the offset, packed size and unpacked size from the trailer held in the shared install
 * context.
 */
#include "package/decode_payload.h"

#include "base/error.h"
#include "base/file.h"
#include "base/self_path.h"
#include "package/install_context.h"
#include "package/lzma_decode.h"

namespace package {

void DecodePayload() {
    const InstallContext& context = installContext();
    base::File payload = base::File::createReplacing(payloadFilePath());
    const base::File self = base::File::openForRead(base::SelfPath());
    const PayloadRange range{context.Trailer.payloadOffset, context.Trailer.payloadSize, context.Trailer.unpackedSize};
    const DecodeOutcome outcome = decodePayload(self, range, payload);
    // decodePayload has already emptied the output on failure; its reason becomes part of a
    // FormatError.
    if (!outcome.ok) throw base::FormatError("The installation package is damaged: " + outcome.reason + ".");
}

}  // namespace package
