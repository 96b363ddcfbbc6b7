import QtQuick
import Velmora
import Velmora.Report

// A name from the books in display case, plain text, at most two lines (three or four when asked).
VText {
    property string name
    // An OnbViewStyle; the row-name style when none.
    property var style: null
    property int maxLines: 2
    readonly property var effectiveStyle: style ? style : AppTypography.rowName(AppTypography.context)
    text: OnbKit.displayCase(name)
    font: effectiveStyle.font
    color: effectiveStyle.color
    lineHeight: effectiveStyle.lineHeight
    wrapMode: Text.Wrap
    maximumLineCount: maxLines === 3 || maxLines === 4 ? maxLines : 2
    elide: Text.ElideRight
}
