// The count of an uploaded name that the table's own call counts (a name
// of more than 12 bytes, which is never counted at its home) past the 2^32
// uploads its slot holds: the uploads go on in its file. Counted through
// the table's operations alone, so it takes minutes: a test of its own,
// labelled large, and left to the builds without sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tally/upload_table.h"

namespace zolven {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(UploadCarry, ALongNamesUploadsPastTheSlotsCountGoOnInItsFile) {
  if (kSanitized) GTEST_SKIP() << "2^32 calls take too long with sanitizers";
  UploadTable table;
  table.wanted = true;
  const std::string name = "A-LONGER-NAME.ZIP";
  const auto* const bytes = reinterpret_cast<const unsigned char*>(name.data());
  const uint64_t uploads = (uint64_t{1} << 32) + 2;
  ASSERT_TRUE(countUploadedFile(table, bytes, name.size(), std::nullopt));
  ASSERT_FALSE(countUploadAtHome(table, bytes, name.size()));
  for (uint64_t i = 1; i < uploads; ++i) {
    if (!countUploadedFile(table, bytes, name.size(), std::nullopt)) {
      FAIL() << "no memory at upload " << i;
    }
  }
  completeUploads(table);
  ASSERT_EQ(uploadedFiles(table).size(), 1u);
  EXPECT_EQ(uploadedFiles(table)[0].uploads, uploads);
}

}  // namespace
}  // namespace zolven
