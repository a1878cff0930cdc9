#pragma once
// Base of the hex area scanners: visits the centre, then rings 1 to a radius in a fixed order,
// collects scored candidates and sorts them.

#include <cstdint>
#include <memory>

#include "game/hexgeometry.h"

// A scored hex: packed hex (row in the high 16 bits, column in the low 16), score, extra word.
struct BRPCCandidate {
    int32_t hex;
    int32_t score;
    int32_t extra;
};

// Growing candidate array. Callers read count and items directly.
class BRPCCandidateList {
public:
    static constexpr int kInitialCapacity = 10;

    BRPCCandidateList();
    BRPCCandidateList(const BRPCCandidateList&) = delete;
    BRPCCandidateList& operator=(const BRPCCandidateList&) = delete;

    // Appends one candidate; storage grows geometrically and never shrinks.
    void Add(int32_t hex, int32_t score, int32_t extra);
    // Frees the items; the list is empty afterwards.
    void Free();

    int capacity;
    int count;
    int growthStep;
    BRPCCandidate* items;

private:
    std::unique_ptr<BRPCCandidate[]> storage_;
};

class BRPCHexScanner {
public:
    // The walk visits only hexes of a mapWidth x mapHeight map (the centre without that test).
    BRPCHexScanner(int mapWidth, int mapHeight);
    virtual ~BRPCHexScanner() = default;
    BRPCHexScanner(const BRPCHexScanner&) = delete;
    BRPCHexScanner& operator=(const BRPCHexScanner&) = delete;

    virtual void Visit(int col, int row);
    virtual void Begin();
    virtual int Finish();
    virtual void Reserved(int, int);

    // Stores centre and radius, calls Begin, walks, and returns what Finish returns. A scanner
    // is built for one run: nothing is reset.
    int Run(int col, int row, int radius);

    BRPCCandidateList& GetCandidates() { return candidates_; }
    const BRPCCandidateList& GetCandidates() const { return candidates_; }
    bool GetCandidateHex(int i, int& col, int& row) const;

    // The two shared finishes: selection sorts on the scores as unsigned numbers, the last of
    // equal scores first. Both return the count.
    int SortDescending();
    int SortAscending();

protected:
    void AddCandidate(int col, int row, int32_t score, int32_t extra) {
        candidates_.Add(PackHex(col, row), score, extra);
    }
    void WalkRings(int col, int row, int radius);
    bool OnMap(int col, int row) const { return col >= 0 && row >= 0 && col < mapWidth_ && row < mapHeight_; }

    BRPCCandidateList candidates_;
    int centreCol_ = 0;
    int centreRow_ = 0;
    int radius_ = 0;
    int ring_ = 0;
    int side_ = 0;
    int step_ = 0;
    uint8_t stop_ = 0;
    // Free for derived scanners.
    uint8_t flag_ = 0;
    int free1_ = 0;
    int free2_ = 0;

private:
    int mapWidth_;
    int mapHeight_;
};

// The exact permutation of the selection sorts, for any list of candidates.
void SortCandidatesDescending(BRPCCandidate* items, int count);
void SortCandidatesAscending(BRPCCandidate* items, int count);
