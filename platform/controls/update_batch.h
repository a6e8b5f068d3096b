#pragma once

namespace platform::controls {

// Something that draws control models (a widget of the Qt front end) and
// brings its drawing up to date in one go.
class BatchClient {
 public:
  // A client that goes away while it waits must call UpdateBatch::Forget first.
  virtual ~BatchClient() = default;
  // Draws what changed since the last time. Must not change any model.
  virtual void FlushBatch() = 0;

 protected:
  BatchClient() = default;
  BatchClient(const BatchClient&) = delete;
  BatchClient& operator=(const BatchClient&) = delete;

 private:
  friend class UpdateBatch;
  bool deferred_ = false;  // waits for the end of the open batch
};

// Gathers the drawing of one user action: while a batch is open, a renderer
// that sees a model change asks to be drawn later (Defer) instead of drawing
// at once, and the end of the outermost batch draws every renderer that
// asked, each once, in the order they asked. So a list filled with a
// thousand rows is drawn once, not a thousand times.
//
// The front end opens a batch around every user action it forwards to the
// models. Outside a batch (a window's code run at start-up, a test that
// changes a model) Defer draws at once, so every change still shows.
//
// A modal window or a message box must not wait for the batch it was opened
// from: ShowModal and the message hosts open a SuspendedBatch, which draws
// what is pending first (the user sees the parent window up to date behind
// the box) and lets the nested window draw its own actions as they end.
//
// Everything runs on the user-interface thread.
class UpdateBatch {
 public:
  UpdateBatch();
  // Draws what is pending when this is the outermost batch. A renderer that
  // fails to draw is skipped: the end of a batch never throws.
  ~UpdateBatch();
  UpdateBatch(const UpdateBatch&) = delete;
  UpdateBatch& operator=(const UpdateBatch&) = delete;

  static bool IsOpen();
  // Draws `client` at the end of the open batch, or at once when none is open.
  static void Defer(BatchClient& client);
  // Forgets a client that goes away before the batch ends.
  static void Forget(BatchClient& client);
  // Draws every client waiting for the batch, now; the batch stays open.
  static void FlushPending();
  // How many clients wait for the batch to end (for tests).
  static int PendingCount();

 private:
  friend class SuspendedBatch;
};

// While it lives, no batch is open: what was pending is drawn when it is made,
// and the batch that was open is open again when it goes.
class SuspendedBatch {
 public:
  SuspendedBatch();
  ~SuspendedBatch();
  SuspendedBatch(const SuspendedBatch&) = delete;
  SuspendedBatch& operator=(const SuspendedBatch&) = delete;

 private:
  int depth_;
};

}  // namespace platform::controls
