#pragma once

#include <gtest/gtest.h>

#include "platform/controls/errors.h"
#include "platform/error.h"

// Expects the statement to raise the runtime's error with this number and text.
#define EXPECT_COM_ERROR(statement, expectedNumber, expectedText)               \
  do {                                                                          \
    try {                                                                       \
      statement;                                                                \
      ADD_FAILURE() << "no error raised by: " #statement;                       \
    } catch (const ::platform::ComError& comError) {                            \
      EXPECT_EQ(comError.number(), (expectedNumber)) << comError.description(); \
      EXPECT_EQ(comError.description(), (expectedText));                        \
    }                                                                           \
  } while (0)
