#pragma once
// MS-NRBF (.NET binary serialization) streams: model, reader, writer and builder helpers.

#include "nrbf/Builder.h"  // IWYU pragma: export
#include "nrbf/Model.h"    // IWYU pragma: export
#include "nrbf/Reader.h"   // IWYU pragma: export
#include "nrbf/Writer.h"   // IWYU pragma: export
