import QtQuick
import Velmora

// The mark for a figure the books do not hold: "NA", read out as "Data not available". A screen sets its
// size and colour; `hideFromReader` keeps it out of the reading order where a label already says so.
VText {
    objectName: "dataNaText"
    property bool hideFromReader: false
    text: "NA"
    Accessible.role: Accessible.StaticText
    Accessible.name: "Data not available"
    Accessible.ignored: hideFromReader
}
