#pragma once
// Where the charger's bytes come from: the serial port in the program, a
// script in the tests.
#include <cstdint>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Bytes that arrived (0..count) within the port's time-outs.
  virtual int Read(char* buffer, int count) = 0;
  // As Read, but only the bytes that came off the line by untilMs, and no
  // wait past it; times are those of FrameReader::NowMs. A source that does
  // not know when its bytes came reads as Read does.
  virtual int ReadUntil(char* buffer, int count, int64_t untilMs) {
    (void)untilMs;
    return Read(buffer, count);
  }
  // When the last byte a read returned came off the line; -1 when the source
  // cannot tell, and its reader takes the time it read it instead.
  virtual int64_t LastArrivalMs() const { return -1; }
};
