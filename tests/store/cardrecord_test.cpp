#include "store/cardrecord.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(CardRecord, FieldsFillTheRecord) { EXPECT_EQ(fieldInfo(Field::ComBillNo).offset + 20, RecordSize); }
