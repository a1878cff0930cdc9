// Feeds arbitrary bytes to every master-data reader: text tables, think routines, anthems, rule
// classes, production-type files and the single-type export.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/masterdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    static BRPCMasterData* master = new BRPCMasterData();
    master->ReadLands(bytes);
    master->ReadWeaponTypes(bytes);
    master->ReadWeapons(bytes);
    for (int i = 0; i < master->GetWeaponCount(); ++i) {
        const BRPCWeapon& w = master->GetWeapon(i);
        (void)w.GetIconIndex(master->GetTransformWeapon(w));
        (void)w.GetBestTargetClass(i % 4);
    }
    (void)ParseThinkEntries(bytes);
    (void)ParseAnthemList(bytes);
    (void)ParseRuleClass(bytes, 0);
    (void)ParseProductTypeFile(bytes, kMasterProductTypeLimit);
    BRPCProductType t;
    (void)ParseProductTypeExport(bytes, t);
    (void)IsCompleteProductTypeExport(bytes);
    return 0;
}
