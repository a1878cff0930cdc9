/*
 * Stores and restores the game's records field by field through a byte writer and reader. Each
 * Write has a Read that must name the same fields in the same order and widths, since no tags or
 * lengths are stored and one mismatch shifts all that follows. The Read methods report no failure
 * themselves, so a caller learns of short input from the reader. Going field by field also keeps
 * struct padding out of the data.
 */
#include "game/records.h"

void BRPCCountry::Write(LeWriter& w) const {
    w.Bytes(name, sizeof name);
    w.U8(think);
    w.U8(player);
    w.U8(alliance);
    w.U8(productType);
    w.U8(anthem);
    // Reserved bytes are carried through as read, so loading and saving again preserves them.
    w.U8(reserved23);
    w.U16(troopLimit);
    w.I32(funds);
    w.U16(participation);
    w.U16(result);
    w.U8(priceRate);
    w.U8(reserved35);
    w.Bytes(thinkBlock, sizeof thinkBlock);
    w.U16(targetCountry);
    w.U16(homeCol);
    w.U16(homeRow);
    w.Bytes(reserved58, sizeof reserved58);
    // Unsigned, unlike the other 32-bit fields of this record; the matching U32 in Read keeps
    // large values from turning negative.
    w.U32(spending);
    w.I32(destroyed);
    w.I32(lost);
    w.I32(neutralOccupied);
    w.I32(captured);
    w.I32(buildingsLost);
}

// Overwrites the fields one at a time, so after a short input the record may hold a mix and should
// not be used.
void BRPCCountry::Read(LeReader& r) {
    r.Bytes(name, sizeof name);
    think = r.U8();
    player = r.U8();
    alliance = r.U8();
    productType = r.U8();
    anthem = r.U8();
    reserved23 = r.U8();
    troopLimit = r.U16();
    funds = r.I32();
    participation = r.U16();
    result = r.U16();
    priceRate = r.U8();
    reserved35 = r.U8();
    r.Bytes(thinkBlock, sizeof thinkBlock);
    targetCountry = r.U16();
    homeCol = r.U16();
    homeRow = r.U16();
    r.Bytes(reserved58, sizeof reserved58);
    spending = r.U32();
    destroyed = r.I32();
    lost = r.I32();
    neutralOccupied = r.I32();
    captured = r.I32();
    buildingsLost = r.I32();
}

void BRPCBuilding::Write(LeWriter& w) const {
    w.U8(terrain);
    w.U8(owner);
    w.I32(col);
    w.I32(row);
    w.U8(durability);
    w.U8(occupation);
    // Empty slots are written too, four bytes each, which keeps the record length fixed.
    for (const BRPCStowSlot& s : stow) {
        w.U16(s.list);
        w.U16(s.slot);
    }
    w.U8(wrecked);
    w.U8(reserved37);
    w.U16(missileWeapon);
    w.U8(missileStock);
    w.U8(reloadCountdown);
    w.U8(reloadTime);
    w.U8(initialOwner);
}

void BRPCBuilding::Read(LeReader& r) {
    terrain = r.U8();
    owner = r.U8();
    col = r.I32();
    row = r.I32();
    durability = r.U8();
    occupation = r.U8();
    for (BRPCStowSlot& s : stow) {
        s.list = r.U16();
        s.slot = r.U16();
    }
    wrecked = r.U8();
    reserved37 = r.U8();
    missileWeapon = r.U16();
    missileStock = r.U8();
    reloadCountdown = r.U8();
    reloadTime = r.U8();
    initialOwner = r.U8();
}

int BRPCBuilding::CountStowed() const {
    int n = 0;
    // A list value of 0 marks a free slot, whatever its slot value is.
    for (const BRPCStowSlot& s : stow)
        if (s.list != 0) ++n;
    return n;
}

void BRPCBuilding::RemoveStowed(int list, int index) {
    for (BRPCStowSlot& s : stow) {
        // The list is stored one higher than its number, leaving 0 for free, while the index is
        // stored unchanged: RemoveStowed(2, 5) looks for {3, 5}. Only the first match is cleared,
        // the other entries keep their positions, and without a match nothing changes.
        if (s.list == list + 1 && s.slot == index) {
            s = {0, 0};
            return;
        }
    }
}

// Ten bytes: two 32-bit coordinates and two single bytes.
void BRPCPillbox::Write(LeWriter& w) const {
    w.I32(col);
    w.I32(row);
    w.U8(durability);
    w.U8(flag);
}

void BRPCPillbox::Read(LeReader& r) {
    col = r.I32();
    row = r.I32();
    durability = r.U8();
    flag = r.U8();
}

void BRPCPlace::Write(LeWriter& w) const {
    w.Bytes(name, sizeof name);
    // Coordinates here take one byte each, so they reach 255 at most, unlike the 32-bit ones of
    // buildings and pillboxes.
    w.U8(col);
    w.U8(row);
    w.U8(objective);
}

void BRPCPlace::Read(LeReader& r) {
    r.Bytes(name, sizeof name);
    col = r.U8();
    row = r.U8();
    objective = r.U8();
}

void WriteRules(LeWriter& w, const BRPCRules& rules) {
    w.U8(rules.classNumber);
    // The options are copied as one raw block, so changing the array's size changes the stored
    // length.
    w.Bytes(rules.options, sizeof rules.options);
}

void ReadRules(LeReader& r, BRPCRules& rules) {
    rules.classNumber = r.U8();
    r.Bytes(rules.options, sizeof rules.options);
}

void BRPCTurnState::Write(LeWriter& w) const {
    w.U16(turn);
    w.U16(phase);
    w.U16(current);
    w.U16(defeatCountry);
    w.U8(viewer);
    w.U8(gameOver);
    // The six fields before this take 10 bytes. The carried blocks are stored as they were read,
    // holding the later fields at their positions.
    w.Bytes(carried10, sizeof carried10);
    w.U16(noUnitsMask);
    w.U16(word14);
    w.Bytes(carried16, sizeof carried16);
    w.U16(importantLostOthers);
    w.U16(importantLostLead);
    w.Bytes(carried24, sizeof carried24);
    w.U16(leadCountry);
    w.U8(capitalMask);
    w.U8(hqMask);
    // The four arrays follow one another whole, not interleaved by index, and as signed 16-bit
    // values.
    for (int16_t v : importantAtStart) w.I16(v);
    for (int16_t v : transportAtStart) w.I16(v);
    for (int16_t v : transportDelivered) w.I16(v);
    for (int16_t v : transportLost) w.I16(v);
}

void BRPCTurnState::Read(LeReader& r) {
    turn = r.U16();
    phase = r.U16();
    current = r.U16();
    defeatCountry = r.U16();
    viewer = r.U8();
    gameOver = r.U8();
    r.Bytes(carried10, sizeof carried10);
    noUnitsMask = r.U16();
    word14 = r.U16();
    r.Bytes(carried16, sizeof carried16);
    importantLostOthers = r.U16();
    importantLostLead = r.U16();
    r.Bytes(carried24, sizeof carried24);
    leadCountry = r.U16();
    capitalMask = r.U8();
    hqMask = r.U8();
    // The loop variable must be a reference, or the values read would be lost.
    for (int16_t& v : importantAtStart) v = r.I16();
    for (int16_t& v : transportAtStart) v = r.I16();
    for (int16_t& v : transportDelivered) v = r.I16();
    for (int16_t& v : transportLost) v = r.I16();
}

void BRPCCivilianSettings::Write(LeWriter& w) const {
    w.U8(alliance);
    // The columns are stored as one block and the rows as the next, not as pairs.
    w.Bytes(refugeCol, sizeof refugeCol);
    w.Bytes(refugeRow, sizeof refugeRow);
    w.U8(carried5);
    w.U16(transportPercent);
    w.Bytes(refugeEnabled, sizeof refugeEnabled);
}

void BRPCCivilianSettings::Read(LeReader& r) {
    alliance = r.U8();
    r.Bytes(refugeCol, sizeof refugeCol);
    r.Bytes(refugeRow, sizeof refugeRow);
    carried5 = r.U8();
    transportPercent = r.U16();
    r.Bytes(refugeEnabled, sizeof refugeEnabled);
}
