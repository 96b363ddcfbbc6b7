import QtQuick
import Velmora
import Velmora.Report

// One wrapped line of an answer page in a report text style (body unless told).
VText {
    property var style: AppTypography.reportBody(AppTypography.context)
    width: parent ? parent.width : 0
    font: style.font
    color: style.color
    wrapMode: Text.Wrap
}
