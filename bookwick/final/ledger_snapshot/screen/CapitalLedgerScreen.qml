pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.LedgerSnapshot

// A capital ledger: the fixed-asset page and state, reading through capital's reader.
FixedAssetLedgerScreen {
    objectName: "capitalLedgerScreen"
    capital: true
}
