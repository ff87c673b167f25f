// SPDX-License-Identifier: GPL-3.0-or-later
#define GL_GLEXT_PROTOTYPES  // glWindowPos2i, of OpenGL 1.4
#include "ui/cpu_drawing.h"

#include <wx/glcanvas.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glxext.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

#include "ui/plot_raster.h"
#include "ui/tick.h"

namespace {

// Looks for the name as a whole word in a list separated by spaces. strstr also finds it inside a
// longer name, so the characters on both sides are checked and the search goes on after a false
// match. A null list gives false.
bool HasExtension(const char* extensions, const char* name) {
  const size_t length = std::strlen(name);
  for (const char* p = extensions; p != nullptr && (p = std::strstr(p, name)) != nullptr;
       p += length) {
    const bool starts = p == extensions || p[-1] == ' ';
    if (starts && (p[length] == ' ' || p[length] == '\0')) return true;
  }
  return false;
}

}  // namespace

// Channels outside 0 to 255 are clamped, so none spills into its neighbour, and alpha is always
// full. For example, (255, 128, 0) gives 0xffff8000, which lies in memory as 00 80 ff ff; that
// order holds only on a little-endian machine, hence the assertion.
uint32_t TCpuDrawing::Pack(int r, int g, int b) {
  auto channel = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  static_assert(std::endian::native == std::endian::little);
  return channel(b) | channel(g) << 8 | channel(r) << 16 | 0xffu << 24;
}

// An empty picture counts too. One set of squares is enough to make this false, and Present then
// goes by way of the strip.
bool TCpuDrawing::TPicture::Cleared() const {
  return Drawn.size() <= NTick::MostRects &&
         std::all_of(Drawn.begin(), Drawn.end(),
                     [](const TDrawn& drawn) { return drawn.Squares == NoSquares; });
}

// The picture takes this size only at Clear; until then BackBufferKept sees the two sizes differ
// and has the whole picture presented.
void TCpuDrawing::SelectCanvas(int w, int h) {
  W_ = std::max(w, 0);
  H_ = std::max(h, 0);
}

// Must come before the drawing of each new picture: after Present has swapped the two, Picture_
// still holds an older one. Emptying the vectors keeps their memory for the next tick.
void TCpuDrawing::Clear() {
  Picture_.W = W_;
  Picture_.H = H_;
  Picture_.Background = ClearColour_;
  Picture_.Drawn.clear();
  Picture_.Covered.clear();
}

void TCpuDrawing::FillRectangle(float x, float y, float width, float height) {
  // Both edges go through the same rounding, so rectangles that share an edge neither overlap nor
  // leave a gap. With an origin of 0, x = 0.6 and width 2 give the edges 1 and 3, which is columns
  // 1 and 2.
  const TRect rect{std::max(FirstCentreFrom(Ox_ + x), 0), std::max(FirstCentreFrom(Oy_ + y), 0),
                   std::min(FirstCentreFrom(Ox_ + x + width), W_),
                   std::min(FirstCentreFrom(Oy_ + y + height), H_), Colour_};
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return;
  Picture_.Drawn.push_back({rect, NoSquares});
}

void TCpuDrawing::FillCentredSquares(const TPlotRaster& raster) {
  assert(raster.W() == W_ && raster.H() == H_);  // DrawPlot selects the raster's canvas
  // AddChangedParts works out the same count as H_ / 64 + 1, so the two must agree. For 100 rows
  // that is 2 words, the last holding 36 rows. Where H_ is a multiple of 64 the last word holds
  // none, and its mask is a case of its own because a shift by 64 is undefined.
  const size_t words = raster.Words();
  const auto w = static_cast<size_t>(W_);
  // Row H_ and beyond lie outside the canvas; a square may reach one row past its centre.
  const uint64_t lastWordRows =
      H_ % 64 == 0 ? 0 : ~uint64_t{0} >> (64 - H_ % 64);  // the last word holds H_ % 64 rows
  // The rows that squares cover, column by column (word j of column cx at j * w + cx): the centres
  // of the column and its two neighbours, spread by a row up and down.
  const size_t squares = Picture_.Covered.size();
  // Growing the vector may move the sets already in it. So the pointer is taken only afterwards,
  // and TDrawn keeps an index, not a pointer.
  Picture_.Covered.resize(squares + words * w);
  uint64_t* const covered = Picture_.Covered.data() + squares;
  for (size_t cx = 0; cx < w; ++cx) {
    auto spread = [&](size_t j) {
      uint64_t any = raster.Column(static_cast<int>(cx))[j];
      if (cx > 0) any |= raster.Column(static_cast<int>(cx - 1))[j];
      if (cx + 1 < w) any |= raster.Column(static_cast<int>(cx + 1))[j];
      return any;
    };
    // Three neighbouring words move down the column together, so that each is spread sideways only
    // once and the rows at a word's ends can be carried across.
    uint64_t before = 0;
    uint64_t here = spread(0);
    for (size_t j = 0; j < words; ++j) {
      const uint64_t after = j + 1 < words ? spread(j + 1) : 0;
      // The shifts by one reach the rows below and above each centre; the shifts by 63 carry over
      // the word border. A centre in row 64 is bit 0 of word 1, and after << 63 sets row 63 in
      // word 0.
      uint64_t rows = here | here << 1 | here >> 1 | before >> 63 | after << 63;
      if (j + 1 == words) rows &= lastWordRows;
      covered[j * w + cx] = rows;
      before = here;
      here = after;
    }
  }
  auto column = [&](size_t cx, size_t j) { return covered[j * w + cx]; };

  // As rectangles, on a picture of rectangles alone: neighbouring columns that cover the same rows
  // make one per run of rows.
  std::vector<TDrawn>& drawn = Picture_.Drawn;
  // Once the picture holds squares it cannot be presented as clears, so rectangles would gain
  // nothing.
  if (Picture_.Cleared()) {
    const size_t kept = drawn.size();
    bool fits = true;
    for (size_t cx = 0; cx < w && fits;) {
      size_t end = cx + 1;
      auto same = [&](size_t other) {
        for (size_t j = 0; j < words; ++j) {
          if (column(other, j) != column(cx, j)) return false;
        }
        return true;
      };
      // Columns cx to end - 1 cover the same rows, so the runs found in column cx stand for all of
      // them.
      while (end < w && same(end))
        ++end;
      for (int row = 0; row < H_ && fits;) {
        const auto bitAt = [&](int r) {
          return (column(cx, static_cast<size_t>(r) / 64) >> (r % 64) & 1) != 0;
        };
        if (!bitAt(row)) {
          ++row;
          continue;
        }
        const int top = row;
        while (row < H_ && bitAt(row))
          ++row;
        // Checked before the push, so the list never grows past the limit at which Cleared turns
        // false.
        fits = drawn.size() < NTick::MostRects;
        if (fits)
          drawn.push_back(
              {{static_cast<int>(cx), top, static_cast<int>(end), row, Colour_}, NoSquares});
      }
      cx = end;
    }
    // The rectangles now say everything, so the words of this set are given up. A raster without
    // centres ends here too, having added nothing.
    if (fits) {
      Picture_.Covered.resize(squares);
      return;
    }
    // Too many rectangles: those of this raster are taken back, the earlier ones stay, and the
    // squares are kept as bits instead.
    drawn.resize(kept);
  }
  // The rectangle is the whole canvas for every set of squares, so when two pictures of one size
  // are compared it can differ only in colour.
  drawn.push_back({{0, 0, W_, H_, Colour_}, squares});
}

TCpuDrawing::~TCpuDrawing() {
  DeleteTexture();
}

void TCpuDrawing::DeleteTexture() {
  // Else it belongs to another context and goes with it.
  if (Texture_ != 0 && TextureContext_ == Context_ && Context_ != 0) glDeleteTextures(1, &Texture_);
  Texture_ = 0;
  TextureW_ = 0;
  TextureH_ = 0;
}

// A texture is used again only in the context it was made in and at the strip's present size.
// Otherwise it is replaced, and on failure there is none, so that DrawStrip falls back to
// glDrawPixels.
bool TCpuDrawing::HaveTexture() {
  if (Context_ == 0) return false;
  if (Texture_ != 0 && TextureContext_ == Context_ && TextureW_ == StripW_ && TextureH_ == StripH_)
    return true;
  DeleteTexture();
  // Set only after DeleteTexture, which compares the old texture's context with the current one.
  TextureContext_ = Context_;
  // What went wrong before is not the texture's doing.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &Texture_);
  glBindTexture(GL_TEXTURE_2D, Texture_);
  // The default minifying filter expects mipmaps, and without them the texture would be
  // incomplete. Nearest also keeps texels from being mixed.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Of no size of its own: Mesa then keeps the texels in the layout they come in, B, G, R, A, and
  // an upload is a copy, where with GL_RGBA8 it converts every texel (BM_PlotPaint).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, StripW_, StripH_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {  // no memory for it, say
    DeleteTexture();
    return false;
  }
  TextureW_ = StripW_;
  TextureH_ = StripH_;
  return true;
}

bool TCpuDrawing::SwapKeepsBackBuffer() {
  Display* const display = glXGetCurrentDisplay();
  if (SwapContext_ != Context_) {
    // Noted before anything is asked, so a context whose queries fail stays Undefined and is not
    // asked again at each paint.
    SwapContext_ = Context_;
    Swap_ = ESwap::Undefined;
    const GLXContext context = glXGetCurrentContext();
    int screen = 0;
    if (display == nullptr || context == nullptr ||
        glXQueryContext(display, context, GLX_SCREEN, &screen) != Success)
      return false;
    const char* const extensions = glXQueryExtensionsString(display, screen);
    int id = 0;
    if (HasExtension(extensions, "GLX_EXT_buffer_age")) {
      Swap_ = ESwap::Ages;
    } else if (HasExtension(extensions, "GLX_OML_swap_method") &&
               glXQueryContext(display, context, GLX_FBCONFIG_ID, &id) == Success) {
      // The id picks out the very configuration the context was made with, whose swap method is
      // then read.
      const int wanted[] = {GLX_FBCONFIG_ID, id, None};
      int found = 0;
      GLXFBConfig* const configs = glXChooseFBConfig(display, screen, wanted, &found);
      int method = 0;
      if (configs != nullptr && found > 0 &&
          glXGetFBConfigAttrib(display, configs[0], GLX_SWAP_METHOD_OML, &method) == Success &&
          method == GLX_SWAP_COPY_OML)
        Swap_ = ESwap::Copies;
      if (configs != nullptr) XFree(configs);
    }
  }
  switch (Swap_) {
    case ESwap::Copies:
      return true;
    // An age of 1 means the buffer holds the last frame, 2 the one before it, and 0 that its
    // contents are undefined. Only 1 matches Shown_.
    case ESwap::Ages: {
      unsigned age = 0;
      glXQueryDrawable(display, glXGetCurrentDrawable(), GLX_BACK_BUFFER_AGE_EXT, &age);
      return age == 1;
    }
    default:
      return false;
  }
}

bool TCpuDrawing::BackBufferKept() {
  // The cheap comparisons come first, so GLX is asked only when everything else allows a partial
  // paint. Both pictures must have the canvas's size, as their words are indexed by its width.
  return ShownKept_ && Context_ != 0 && ShownContext_ == Context_ && Shown_.W == W_ &&
         Shown_.H == H_ && Picture_.W == W_ && Picture_.H == H_ && SwapKeepsBackBuffer();
}

bool TCpuDrawing::AddChangedParts(const uint64_t* before, const uint64_t* now) {
  const auto w = static_cast<size_t>(W_);
  const size_t words = static_cast<size_t>(H_) / 64 + 1;
  // Which columns changed, in one pass through the words as they lie in memory.
  ChangedColumns_.assign(w, 0);
  for (size_t j = 0; j < words; ++j) {
    for (size_t cx = 0; cx < w; ++cx)
      ChangedColumns_[cx] |= static_cast<uint8_t>((before[j * w + cx] != now[j * w + cx]) ? 1 : 0);
  }
  // In each, the runs of changed rows; a column whose runs are the previous one's widens its parts.
  size_t open = Parts_.size();  // the previous column's parts begin here
  size_t previous = 0;          // and are this many; 0: the previous column did not change
  for (size_t cx = 0; cx < w; ++cx) {
    if (ChangedColumns_[cx] == 0) {
      previous = 0;
      continue;
    }
    const size_t first = Parts_.size();
    // A run goes on through adjoining words as long as each has a change, and unchanged rows
    // inside it are presented along with it. If rows 70 and 75 change, word 1 has bits 6 and 11
    // set: top is 64 + 6 = 70 and bottom 64 + 64 - 52 = 76. Two runs in a column always have a
    // whole unchanged word between them.
    for (size_t j = 0; j < words;) {
      uint64_t changed = before[j * w + cx] ^ now[j * w + cx];
      if (changed == 0) {
        ++j;
        continue;
      }
      const int top = static_cast<int>(j * 64) + std::countr_zero(changed);
      uint64_t last = changed;
      // The test overwrites changed, with 0 where the run ends, so last keeps the final word that
      // had a change.
      while (j + 1 < words && (changed = before[(j + 1) * w + cx] ^ now[(j + 1) * w + cx]) != 0) {
        last = changed;
        ++j;
      }
      const int bottom = static_cast<int>(j * 64) + 64 - std::countl_zero(last);
      ++j;
      Parts_.push_back({static_cast<int>(cx), top, static_cast<int>(cx) + 1, bottom, 0});
    }
    const size_t count = Parts_.size() - first;
    auto sameRows = [&] {
      for (size_t k = 0; k < count; ++k) {
        const TPart& a = Parts_[open + k];
        const TPart& b = Parts_[first + k];
        if (a.Top != b.Top || a.Bottom != b.Bottom) return false;
      }
      return true;
    };
    // If columns 5, 6 and 7 all change in rows 70 to 75, the first part grows to columns 5 to 7
    // and the others' own parts are dropped. A changed column has at least one run, so it never
    // matches a previous of 0.
    if (previous == count && sameRows()) {
      for (size_t k = 0; k < count; ++k)
        Parts_[open + k].Right = static_cast<int>(cx) + 1;
      Parts_.resize(first);
    } else {
      open = first;
      previous = count;
    }
    if (Parts_.size() > NTick::MostChangedParts) return false;
  }
  return true;
}

// True with no parts means that nothing changed. After false, Parts_ may be partly filled, and
// Present empties it before use.
bool TCpuDrawing::FindChangedParts() {
  Parts_.clear();
  if (!BackBufferKept() || Shown_.Background != Picture_.Background ||
      Shown_.Drawn.size() != Picture_.Drawn.size())
    return false;
  for (size_t k = 0; k < Picture_.Drawn.size(); ++k) {
    const TDrawn& before = Shown_.Drawn[k];
    const TDrawn& now = Picture_.Drawn[k];
    // Things are compared by their place in the drawing order. The rectangle includes the colour,
    // so a new colour alone has the whole picture presented.
    if ((before.Squares == NoSquares) != (now.Squares == NoSquares) || before.Rect != now.Rect)
      return false;
    if (now.Squares != NoSquares && !AddChangedParts(Shown_.Covered.data() + before.Squares,
                                                     Picture_.Covered.data() + now.Squares))
      return false;
  }
  return true;
}

void TCpuDrawing::PresentClears() const {
  auto clearTo = [](uint32_t colour) {
    glClearColor(Channel(static_cast<int>(colour >> 16 & 255)),
                 Channel(static_cast<int>(colour >> 8 & 255)),
                 Channel(static_cast<int>(colour & 255)), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  clearTo(Picture_.Background);
  glEnable(GL_SCISSOR_TEST);
  // In drawing order, so that later rectangles cover earlier ones. glClear keeps to the scissor
  // box, which is why the background is cleared before the test is enabled.
  for (const TDrawn& drawn : Picture_.Drawn) {
    const TRect& rect = drawn.Rect;
    // OpenGL counts rows from the bottom.
    glScissor(rect.Left, H_ - rect.Bottom, rect.Right - rect.Left, rect.Bottom - rect.Top);
    clearTo(rect.Colour);
  }
  glDisable(GL_SCISSOR_TEST);
}

// The part must lie within the canvas and fit the strip from column x on. Each row is filled with
// the background and then painted over in drawing order, so the last thing drawn wins.
void TCpuDrawing::MakePixels(const TPart& part, int x) {
  const auto w = static_cast<size_t>(W_);
  const int width = part.Right - part.Left;
  for (int row = part.Bottom - 1; row >= part.Top; --row) {
    uint32_t* const line =
        Strip_.data() + static_cast<size_t>(part.Bottom - 1 - row) * static_cast<size_t>(StripW_) +
        static_cast<size_t>(x);
    std::fill_n(line, width, Picture_.Background);
    for (const TDrawn& drawn : Picture_.Drawn) {
      const TRect& rect = drawn.Rect;
      if (drawn.Squares == NoSquares) {
        if (row < rect.Top || row >= rect.Bottom) continue;
        const int left = std::max(rect.Left, part.Left);
        const int right = std::min(rect.Right, part.Right);
        if (left < right)
          std::fill(line + (left - part.Left), line + (right - part.Left), rect.Colour);
        continue;
      }
      // Row 70 is bit 6 of word 1. The words of neighbouring columns lie side by side, so the loop
      // moves on one word per pixel.
      const uint64_t* const covered = Picture_.Covered.data() + drawn.Squares +
                                      static_cast<size_t>(row) / 64 * w +
                                      static_cast<size_t>(part.Left);
      const int bit = row % 64;
      for (int c = 0; c < width; ++c) {
        if ((covered[c] >> bit & 1) != 0) line[c] = rect.Colour;
      }
    }
  }
}

void TCpuDrawing::DrawStrip() {
  // PresentParts ends with a call here even when it had no parts.
  if (Placed_.empty()) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The parts are usually narrower than the strip, so the driver must be told that rows in memory
  // lie StripW_ pixels apart. The skip set for each part then leads to its first column.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, StripW_);
  bool drawn = false;
  if (HaveTexture()) {
    glBindTexture(GL_TEXTURE_2D, Texture_);
    for (const TPlaced& placed : Placed_) {
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, placed.X);
      glTexSubImage2D(GL_TEXTURE_2D, 0, placed.X, 0, placed.Part.Right - placed.Part.Left,
                      placed.Part.Bottom - placed.Part.Top, GL_BGRA, GL_UNSIGNED_BYTE,
                      Strip_.data());
    }
    // Asked before anything is drawn: after a failed upload the quads would show wrong texels, so
    // the parts go through glDrawPixels instead.
    if (glGetError() == GL_NO_ERROR) {
      // Texel for pixel, in the pixel units of the canvas (rows from the top); the strip's first
      // row is a part's bottom one.
      glEnable(GL_TEXTURE_2D);
      // Replaces the colour by the texel; the default mode would tint it with the current colour.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      const auto textureW = static_cast<float>(TextureW_);
      const auto textureH = static_cast<float>(TextureH_);
      glBegin(GL_QUADS);
      for (const TPlaced& placed : Placed_) {
        const TPart& part = placed.Part;
        const float left = static_cast<float>(placed.X) / textureW;
        const float right = static_cast<float>(placed.X + part.Right - part.Left) / textureW;
        // Row 0 of the texture is the part's bottom row, so the canvas's upper edge takes the
        // higher coordinate. A part of 100 rows in a texture 400 high runs from 0.25 at its top to
        // 0 at its bottom.
        const float top = static_cast<float>(part.Bottom - part.Top) / textureH;
        glTexCoord2f(left, top);
        glVertex2i(part.Left, part.Top);
        glTexCoord2f(right, top);
        glVertex2i(part.Right, part.Top);
        glTexCoord2f(right, 0);
        glVertex2i(part.Right, part.Bottom);
        glTexCoord2f(left, 0);
        glVertex2i(part.Left, part.Bottom);
      }
      glEnd();
      glDisable(GL_TEXTURE_2D);
      drawn = true;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!drawn) DeleteTexture();  // made anew at the next strip
  }
  if (!drawn) {
    // A window position is never clipped, where a raster position on the canvas's edge may be,
    // which would drop the whole part.
    for (const TPlaced& placed : Placed_) {
      const TPart& part = placed.Part;
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, placed.X);
      glWindowPos2i(part.Left, H_ - part.Bottom);
      glDrawPixels(part.Right - part.Left, part.Bottom - part.Top, GL_BGRA, GL_UNSIGNED_BYTE,
                   Strip_.data());
    }
  }
  // Back to OpenGL's defaults, as this state would otherwise apply to later uploads too.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  for (const TPlaced& placed : Placed_) {
    const TPart& part = placed.Part;
    PixelsSent_ +=
        static_cast<size_t>(part.Right - part.Left) * static_cast<size_t>(part.Bottom - part.Top);
    for (int cx = part.Left; cx < part.Right; ++cx)
      ++ColumnsSent_[static_cast<size_t>(cx)];
  }
  Placed_.clear();
  StripUsed_ = 0;
}

// Expects a canvas that is not empty, as Present ensures: a strip of width or height 0 would keep
// the loops below from advancing.
void TCpuDrawing::PresentParts() {
  int side = 0;  // the largest texture; 0: none
  if (Context_ != 0) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    side = std::max(std::min(static_cast<int>(most), MostTextureSize_), 0);
  }
  StripW_ = std::min(W_, NTick::StripColumns);
  StripH_ = H_;
  // Without a texture the strip stays as high as the canvas, since glDrawPixels is not bound by
  // the texture limit.
  if (side > 0) {
    StripW_ = std::min(StripW_, side);
    StripH_ = std::min(StripH_, side);
  }
  Strip_.resize(static_cast<size_t>(StripW_) * static_cast<size_t>(StripH_));
  ColumnsSent_.resize(static_cast<size_t>(W_));
  Placed_.reserve(static_cast<size_t>(StripW_));
  // Each part in pieces that fit the strip, placed side by side until it is full.
  for (const TPart& part : Parts_) {
    // With a strip 2048 high, a part over rows 0 to 2999 is cut into rows 0 to 2047 and 2048 to
    // 2999.
    for (int top = part.Top; top < part.Bottom; top += StripH_) {
      for (int left = part.Left; left < part.Right; left += StripW_) {
        const TPart piece{left, top, std::min(left + StripW_, part.Right),
                          std::min(top + StripH_, part.Bottom), 0};
        // In a strip of 64 columns with 60 taken, a piece 10 wide has it drawn first. No piece is
        // wider than the strip, so it then fits from column 0.
        if (StripUsed_ + piece.Right - piece.Left > StripW_) DrawStrip();
        MakePixels(piece, StripUsed_);
        Placed_.push_back({piece, StripUsed_});
        StripUsed_ += piece.Right - piece.Left;
      }
    }
  }
  // What the last, partly filled strip still holds.
  DrawStrip();
}

void TCpuDrawing::Present() {
  SelectPixelUnits(W_, H_);
  bool changedOnly = FindChangedParts();
  if (changedOnly && Overlaid_) {
    // Clears cost little: the whole picture again.
    if (Picture_.Cleared()) {
      changedOnly = false;
    } else {
      // The overlay is translucent: blended again over its own last frame it would grow denser and
      // leave old text showing. The picture is put back there first, also when the overlay has
      // since been switched off.
      Parts_.push_back(*Overlaid_);
    }
  }
  ShownKept_ = false;  // the back buffer is being drawn
  if (W_ > 0 && H_ > 0) {
    if (Picture_.Cleared()) {
      // With changedOnly, two pictures made only of rectangles are equal, so there is nothing to
      // draw.
      if (!changedOnly) PresentClears();
    } else {
      if (!changedOnly) {
        // Drops the parts gathered before FindChangedParts gave up.
        Parts_.clear();
        Parts_.push_back({0, 0, W_, H_, 0});
      }
      PresentParts();
    }
  }
  PresentOverlay(H_);
  // Notes where this frame's overlay lies, clipped to the canvas, for the next paint. This must
  // come after the old area has been used above.
  Overlaid_.reset();
  if (Overlay_ != nullptr) {
    const TPart over{std::max(Overlay_->X, 0), std::max(Overlay_->Y, 0),
                     std::min(Overlay_->X + Overlay_->W, W_),
                     std::min(Overlay_->Y + Overlay_->H, H_), 0};
    if (over.Left < over.Right && over.Top < over.Bottom) Overlaid_ = over;
  }
  Canvas_.SwapBuffers();
  // Exchanges the vectors without copying them, and the older picture's memory serves the next
  // one.
  std::swap(Shown_, Picture_);
  ShownContext_ = Context_;
  ShownKept_ = true;  // whether the swap kept it, the next paint asks
}
