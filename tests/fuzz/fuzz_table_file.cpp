// A favourites table file of any content: reading it never crashes, and a
// file read whole gives every record all the fields of the table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "fuzz/check.h"
#include "platform/qt/storage/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/morvane-fuzz-table-" + std::to_string(::getpid());
    static const table_file::Layout layout{"收藏库", {"目录名", "网页名", "网址", "热度"}};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_REQUIRE(file);
    FUZZ_REQUIRE(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    const table_file::ReadResult result = table_file::read(path, layout);
    if (result.status == table_file::ReadStatus::Ok) {
        FUZZ_REQUIRE(result.records.fieldCount() == layout.fields.size());
        for (std::size_t record = 0; record < result.records.size(); ++record)
            FUZZ_REQUIRE(result.records.values(record).size() == layout.fields.size());
    }
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    return 0;
}
