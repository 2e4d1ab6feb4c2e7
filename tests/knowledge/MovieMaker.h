#pragma once

// Movies for the tests, made the way real movies are made: pictures encoded to H.264 with libx264 and
// sound to AAC with libavcodec, the whole written by libavformat's mp4 muxer. A recipe says how the
// movie is laid out and which tracks it holds; every picture carries its own number, which
// pictureNumber() reads back from a decoded frame.
//
// The pictures: a grey noise (new for every picture, so that the encoder really needs the bit rate
// asked for), a dark bar that moves one step per picture, and in the top left corner the picture's
// number as a code of black and white cells (see pictureNumber()). Key pictures are the numbers
// 0, keyEvery, 2 * keyEvery, ...; the encoder makes no others and no B pictures, so the pictures are
// stored in the order they are shown.
//
// Pictures are numbered along the track from 0: with trimmedFrom, the pictures shown are
// round(trimmedFrom * fps) to round(seconds * fps) - 1 and the first shown is at time 0.
//
// What the muxer forces on a recipe:
// - emptySound needs Layout::Fragmented: a header written after the data lists only tracks that hold
//   samples, so the other layouts would drop the track. makeMovie() refuses that recipe.
// - Layout::Fragmented cuts only at key pictures: a fragment ends at the first key picture at least
//   fragmentSeconds after the fragment's start (the muxer's frag_keyframe with min_frag_duration).
//   With fragmentSeconds = 0 every key picture starts a fragment.
// - The AAC encoder puts 1024 samples of priming (21.3 ms) in front of the sound; the muxer hides
//   them with an edit list, as it does for any movie with AAC sound. FFmpeg's demuxer hands out the
//   first sound packet at 0 for sound from 0, but 21.3 ms before soundFrom for late sound (marked
//   with samples to skip), and from the AAC frame that holds the cut in a trimmed movie.
// - A fragmented movie gets edit lists (for the priming and a trim) only when its sound, if any,
//   starts at 0: the muxer writes the header once every track has a sample and holds the first
//   fragment until then. With late or empty sound it writes none, and the sound starts at soundFrom
//   minus the priming (all tracks move later by what would lie before 0 for soundFrom under 21.3 ms);
//   such a recipe cannot be trimmed. FFmpeg 5.1's demuxer does not apply a fragmented
//   movie's edit lists: it hands out the trimmed pictures with times before 0 and the priming before
//   the sound's start.
// - The encoder keeps the rate over each second from the second second on; the first overshoots
//   (noise at the first key picture), so a movie of 2 s takes up to a quarter more than asked, one of
//   4 s about a tenth.
// - The captions follow one another without a gap, each 1/captions of the part shown long (they are
//   not trimmed), so that the muxer adds no empty caption between them. In a fragmented movie the
//   muxer closes the track with an empty sample of its own: the track holds `captions` samples with
//   text and that one. Captions need a number of pictures a second that divides 48000 (all tracks then share
//   the sound's time scale, which the muxer needs to place the captions right), and cannot be combined with
//   trimmedFrom in a fragmented movie (the muxer then fails on an assertion that ends the process).
//   makeMovie() refuses those recipes.
// - The timecode track is the muxer's own "tmcd" track (one sample), written for a video track that
//   names a start time code (01:00:00:00 here; FFmpeg reads it back as "01:00:00:0" at 10 pictures a
//   second, its frames counted with as many digits as the rate needs).
//
// Costs: x264's fastest preset on four threads; the default recipe takes about 0.1 s, a movie of 20 s
// at 1280x720 and 30 pictures a second 1.5 to 4 s in the sanitizer build, most of it in the encoder.
// The encoder's threads make the bytes differ slightly from one making to the next; the pictures'
// numbers, the key pictures and the layout do not.

#include <QByteArray>

class QImage;
class QVideoFrame;

struct MovieRecipe {
    int width = 320, height = 180; // pixels, even, 16 to 4096; the number is readable from 80 on each side
    int fps = 10;                  // 1 to 120
    double seconds = 4.0;          // the track's length, trimmed pictures included
    // IndexAtEnd: the muxer's default (the header after the data); IndexFirst: the header moved to the
    // front (faststart); Fragmented: a header without samples, then fragments (moof + mdat).
    enum class Layout { IndexAtEnd, IndexFirst, Fragmented } layout = Layout::IndexAtEnd;
    double fragmentSeconds = 1.0; // Fragmented: a new fragment at each key picture at least this far apart
    int keyEvery = 10;            // a key picture every n pictures
    int kbps = 400;               // the pictures' bit rate, which sets the size of the movie
    bool sound = true;            // a sound track: AAC, 48 kHz mono, a 440 Hz tone
    double soundFrom = 0.0;       // the sound's first sample lies this many seconds in (on the track's time)
    bool emptySound = false; // a sound track that the header lists but that holds no sample (`sound` aside)
    int captions = 0;        // a caption track (mov_text) with this many captions spread over the movie
    bool timecode = false;   // a timecode track (tmcd) of one sample
    // > 0: an edit list starts the movie this far into its tracks, rounded to whole pictures; the
    // samples before are in the file but not shown. Pictures and sound are cut at the same time;
    // captions are spread over the part shown.
    double trimmedFrom = 0.0;
};

// The movie's bytes; empty on failure, with a message through qWarning saying why (a recipe out of
// range, an encoder missing, an error of the muxer).
QByteArray makeMovie(const MovieRecipe& recipe);

// The number of pictures the movie shows (what a player should show at most); 0 for a recipe
// makeMovie() refuses.
int picturesShown(const MovieRecipe& recipe);

// The number a made movie's picture carries, read from its luma; -1 when it cannot be read (another
// picture, a picture cut or shrunk unevenly, a cell neither clearly black nor clearly white).
//
// The code: cells of c = min(width, height) / 10 pixels, square, in three rows of eight starting one
// cell in from the top left corner. A black cell is a 1, a white one a 0; the rows hold the low byte
// of the number, its high byte, and the two XORed with 0x5a as a check, each with its lowest bit on
// the left. Only the middle half of each cell is read, so the code survives the encoder's losses (at
// the rates tried, down to 0.07 bits a pixel) and a picture scaled evenly (by the same factor in both
// directions).
//
// Reads plane 0 of a planar or semi-planar YUV frame directly (the frame is mapped read-only and
// left as it was); frames of other formats are read through QVideoFrame::toImage().
int pictureNumber(const QVideoFrame& frame);
// The same from a picture already on the screen or converted (its grey level stands for the luma).
int pictureNumber(const QImage& image);
// The same from a luma plane of 8 bits per pixel.
int pictureNumber(const unsigned char* luma, int width, int height, int bytesPerLine);
