import QtQuick
import QtQuick.Controls
import Velmora

// The borderless number box of a table row: right-aligned tabular digits; what is typed is cut to its leading
// number (digits, one point, three decimals) by `filter`, and the kept text goes to `edited`.
TextField {
    id: box
    property var filter: null
    signal edited(string text)
    readonly property real s: AppTypography.scale
    horizontalAlignment: TextInput.AlignRight
    placeholderText: "0"
    placeholderTextColor: AppColors.mutedText
    background: null
    padding: 0
    color: AppColors.textPrimary
    font.pixelSize: 13 * s
    inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
    onTextEdited: {
        const kept = box.filter ? box.filter(text) : text
        // Edited, not assigned: an assignment would cut the box off from the value it shows.
        if (kept !== text) {
            remove(0, length)
            insert(0, kept)
        }
        box.edited(kept)
    }
}
