#pragma once
// Area scanners of the rules and the map: painters that mark every visited hex, and finders
// that collect the hexes or troops an area question asks for. Each is built, run once around a
// centre and read (the candidates' extra word holds a packed troop, index x 65536 + list, or a
// building index + 1).

#include <cstdint>

#include "rules/hexscanner.h"

class BRPCGame;
class BRPCMoveRange;

inline int32_t PackTroop(int list, int index) {
    return static_cast<int32_t>(static_cast<uint32_t>(index) << 16 | static_cast<uint32_t>(list));
}

// Sets the country's bit in one visibility layer on every visited hex.
class BRPCSightScanner : public BRPCHexScanner {
public:
    BRPCSightScanner(BRPCGame& game, int country, int layer);
    void Visit(int col, int row) override;

private:
    BRPCGame& game_;
    int country_;
    int layer_;
};

// Sets the byte of every visited hex to 1 in a map-sized buffer.
class BRPCMarkBufferScanner : public BRPCHexScanner {
public:
    BRPCMarkBufferScanner(int width, int height, uint8_t* buffer);
    void Visit(int col, int row) override;

private:
    uint8_t* buffer_;
    int width_;
};

// Sets (set = true) or clears map mark 4 on every visited hex: the jamming range on display.
class BRPCJammingMarkScanner : public BRPCHexScanner {
public:
    BRPCJammingMarkScanner(BRPCGame& game, bool set);
    void Visit(int col, int row) override;

private:
    BRPCGame& game_;
    bool set_;
};

// Found when the country's capital, or one of its headquarters troops (weapon type 39), stands
// on a visited hex.
class BRPCCapitalNearScanner : public BRPCHexScanner {
public:
    BRPCCapitalNearScanner(const BRPCGame& game, int country);
    void Visit(int col, int row) override;
    bool Found() const { return flag_ != 0; }

private:
    const BRPCGame& game_;
    int country_;
};

// Reached hexes of a range with cost up to the limit and no troop on the range's layer, on the
// nearest ring that has any; lowest cost first.
class BRPCNearestFreeHexScanner : public BRPCHexScanner {
public:
    BRPCNearestFreeHexScanner(const BRPCMoveRange& range, int costLimit);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }

private:
    const BRPCMoveRange& range_;
    int limit_;
};

// Troops that would intercept a mover at the centre: hostile, their type's zone for the mover's
// layer reaching the distance, an arm against the mover's class reaching it (usable at distance
// 1 when adjacent); nearest first.
class BRPCInterceptorScanner : public BRPCHexScanner {
public:
    BRPCInterceptorScanner(const BRPCGame& game, int moverCountry, int moverTargetClass, int moverLayer);
    void Visit(int col, int row) override;
    int Finish() override { return SortAscending(); }

private:
    const BRPCGame& game_;
    int country_;
    int targetClass_;
    int layer_;
};

// Troops not allied with the country on the layers of a mask (seen by it when seenOnly);
// without collect it stops looking after the first.
class BRPCEnemyInAreaScanner : public BRPCHexScanner {
public:
    BRPCEnemyInAreaScanner(const BRPCGame& game, int country, uint8_t layerMask, bool collect, bool seenOnly);
    void Visit(int col, int row) override;
    bool Found() const { return flag_ != 0; }

private:
    const BRPCGame& game_;
    int country_;
    uint8_t layerMask_;
    bool collect_;
    bool seenOnly_;
};

// The first hex in walk order where a unit can be placed: passable for it, not a bridge for sea
// units, free on its layer; or, with acceptStow, a building of its country that can stow it
// (extra = building index + 1). Stops the walk at the hit.
class BRPCPlacementHexScanner : public BRPCHexScanner {
public:
    BRPCPlacementHexScanner(const BRPCGame& game, int list, int index);
    void Visit(int col, int row) override;
    uint8_t acceptStow = 0;

private:
    const BRPCGame& game_;
    int country_;
    int moveType_;
    int layer_;
    int category_;
};
