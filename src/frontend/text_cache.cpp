/*
 * Lays out a label and renders it to one texture, which is reused while its key stays the same.
 * Get looks the key up and calls Render on a miss; Render splits the text into runs, the runs into
 * tokens, gathers tokens into lines of pieces, and then blits the pieces onto one surface. Get
 * stamps entries with the frame number that EndFrame advances, and EndFrame drops those not asked
 * for lately, so a returned entry should not be kept across frames.
 */
#include "frontend/text_cache.hpp"

#include <algorithm>
#include <cmath>

namespace fe {
namespace {

// Neighbouring tokens of one run on one line, drawn with a single call. x is measured from the
// line's start, and run indexes both the runs and their fonts.
struct Piece {
  std::string text;
  size_t run = 0;
  int x = 0, width = 0;
};

struct Line {
  std::vector<Piece> pieces;
  int width = 0;
  int ascent = 0, height = 0;
};

// Characters that break anywhere: the CJK blocks, their punctuation and the full-width forms.
bool BreaksAnywhere(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || cp == 0x2026 || cp == 0x2014;
}

// The next code point of s at i (advances i); a broken sequence reads as one byte.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte tells how many bytes follow. E4 B8 AD has 2 more: the mask keeps 4 from E4, and
  // adding six bits from each of the others gives 0x4E2D.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
  // A sequence cut off by the end of the string is read as a single byte, so the loop below stays
  // inside the string.
  if (i + extra >= s.size()) extra = 0;
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += 1 + extra;
  return cp;
}

struct Token {
  enum Kind { Word, Space, Newline } kind;
  std::string text;
  size_t run;
};

// Tokens do not cross runs, so a change of style inside a word also ends a token. A tab becomes
// one space.
std::vector<Token> Tokenise(const std::vector<eng::TextRun>& runs) {
  std::vector<Token> tokens;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& s = runs[r].text;
    size_t i = 0;
    while (i < s.size()) {
      const size_t start = i;
      const uint32_t cp = NextCodePoint(s, i);
      if (cp == '\n') {
        tokens.push_back({Token::Newline, "", r});
      } else if (cp == ' ' || cp == '\t') {
        tokens.push_back({Token::Space, " ", r});
      } else if (BreaksAnywhere(cp)) {
        tokens.push_back({Token::Word, s.substr(start, i - start), r});
      } else {
        // A word runs to the next space, newline or character that breaks anywhere.
        size_t end = i;
        while (end < s.size()) {
          // Looks ahead with a copy of the position, so the character that ends the word is left
          // for the next token.
          size_t j = end;
          const uint32_t next = NextCodePoint(s, j);
          if (next == ' ' || next == '\t' || next == '\n' || BreaksAnywhere(next)) break;
          end = j;
        }
        tokens.push_back({Token::Word, s.substr(start, end - start), r});
        i = end;
      }
    }
  }
  return tokens;
}

SDL_Color ToSdl(eng::Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

TextCache::~TextCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

// The colour is used for rendering on a miss and is not compared, so it must agree with key.rgb.
const TextCache::Entry* TextCache::Get(const TextKey& key, eng::Color colour) {
  if (!fonts_.Available()) return nullptr;
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(key, Render(key, colour)).first;
  it->second.lastUsed = frame_;
  return &it->second;
}

void TextCache::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry used in frame 0 survives until frame_ reaches 151 with the default of 150.
    if (frame_ - it->second.lastUsed > keepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

TextCache::Entry TextCache::Render(const TextKey& key, eng::Color colour) {
  ++renders_;
  Entry entry;
  std::vector<eng::TextRun> runs;
  if (key.richText) {
    runs = eng::ParseRichText(key.text);
  } else {
    runs.emplace_back();
    runs.back().text = key.text;
  }
  // A size tag is in the label's units, as the font size is.
  auto fontOf = [&](const eng::TextRun& run) {
    int px = key.pixels;
    // A tag of size 30 at scale 1.5 gives 45 pixels; the minimum is 1.
    if (run.size) px = std::max(1, static_cast<int>(std::lround(*run.size * key.scale)));
    int style = (run.bold ? TTF_STYLE_BOLD : 0) | (run.italic ? TTF_STYLE_ITALIC : 0);
    return fonts_.At(px, style);
  };
  std::vector<TTF_Font*> runFonts;
  for (const auto& run : runs) {
    TTF_Font* f = fontOf(run);
    if (!f) return entry;
    runFonts.push_back(f);
  }
  auto widthOf = [&](const std::string& s, size_t run) {
    int w = 0, h = 0;
    TTF_SizeUTF8(runFonts[run], s.c_str(), &w, &h);
    return w;
  };

  std::vector<Line> lines(1);
  auto addToLine = [&](Line& line, const Token& t, int w) {
    if (!line.pieces.empty() && line.pieces.back().run == t.run) {
      line.pieces.back().text += t.text;
      line.pieces.back().width += w;
    } else {
      line.pieces.push_back({t.text, t.run, line.width, w});
    }
    line.width += w;
  };
  for (const Token& t : Tokenise(runs)) {
    if (t.kind == Token::Newline) {
      lines.emplace_back();
      continue;
    }
    const int w = widthOf(t.text, t.run);
    Line& line = lines.back();
    if (t.kind == Token::Space) {
      // Spaces at the start of a line are dropped, so a wrapped line begins with its word.
      if (!line.pieces.empty() || line.width > 0) addToLine(line, t, w);
      continue;
    }
    // With a wrap width of 100, a line at 80 and a word of 30 make 110, so the word moves down. A
    // word wider than the limit stays alone on its line, because an empty line does not wrap.
    if (key.wrapWidth > 0 && line.width > 0 && line.width + w > key.wrapWidth) {
      // Trailing spaces stay on the line they end, out of its width.
      lines.emplace_back();
    }
    // Asks for the last line again, since adding a line may have moved the vector's contents and
    // left the earlier reference dangling.
    addToLine(lines.back(), t, w);
  }

  int blockWidth = 0, blockHeight = 0;
  // Gives empty lines a height, so blank lines in the text take up room.
  const int baseHeight = TTF_FontLineSkip(runFonts.empty() ? fonts_.At(key.pixels) : runFonts[0]);
  for (Line& line : lines) {
    for (const Piece& p : line.pieces) {
      line.ascent = std::max(line.ascent, TTF_FontAscent(runFonts[p.run]));
      line.height = std::max(line.height, TTF_FontLineSkip(runFonts[p.run]));
    }
    if (line.height == 0) line.height = baseHeight;
    blockWidth = std::max(blockWidth, line.width);
    blockHeight += line.height;
  }
  entry.width = blockWidth;
  entry.height = blockHeight;
  // Text of newlines alone has a height but no width, and ends here without a texture.
  if (blockWidth == 0 || blockHeight == 0) return entry;

  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, blockWidth, blockHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!block) return entry;
  SDL_FillRect(block, nullptr, 0);
  int y = 0;
  for (const Line& line : lines) {
    // In a block 200 wide, a line of 120 starts at 0, 40 or 80 for left, centre or right.
    const int x0 = (blockWidth - line.width) * key.align / 2;
    for (const Piece& p : line.pieces) {
      const eng::TextRun& run = runs[p.run];
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(runFonts[p.run], p.text.c_str(), ToSdl(run.color.value_or(colour)));
      if (!glyphs) continue;
      SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);  // pieces never overlap: copy as they are
      // Puts all pieces on one baseline: in a line with ascent 30, a piece with ascent 20 is moved
      // down by 10.
      SDL_Rect to{x0 + p.x, y + line.ascent - TTF_FontAscent(runFonts[p.run]), glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs, nullptr, block, &to);
      SDL_FreeSurface(glyphs);
    }
    y += line.height;
  }
  entry.texture = SDL_CreateTextureFromSurface(renderer_, block);
  SDL_FreeSurface(block);
  if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  return entry;
}

}  // namespace fe
