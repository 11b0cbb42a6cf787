// Saving an image to bytes and loading bytes into an image, through real files, so that tests
// see the image only as its files and its accessors do.
#pragma once

#include "conf.h"
#include "scratch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;
using FileOperation = uchar (ORVEX_DATA::*)(ZIL_FILE&);

inline Bytes SavedBytes(ORVEX_DATA& data, FileOperation save) {
    ScratchDir dir;
    std::string path = dir / "saved";
    ZIL_FILE file(path.c_str(), ZIL_FILE::READ_WRITE_CREATE);
    EXPECT_EQ((data.*save)(file), 0);
    EXPECT_TRUE(file.Close());
    return ReadBytes(path);
}

inline uchar LoadBytes(ORVEX_DATA& data, FileOperation load, const Bytes& bytes) {
    ScratchDir dir;
    std::string path = dir / "loaded";
    WriteBytes(path, bytes);
    ZIL_FILE file(path.c_str(), ZIL_FILE::READ_ONLY);
    return (data.*load)(file);
}

inline Bytes ConfigurationBytes(ORVEX_DATA& data) {
    return SavedBytes(data, &ORVEX_DATA::SaveConfiguration);
}
