pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// One booked-changes line: the direction mark, the title over both amounts and the shares, the signed effect,
// and a chevron when it opens. Subtotals lie on the soft fill; every line has a rule on top.
//   glyph, family, direction, title, amounts, shares, effect, subtotal, opens; tapped().
Rectangle {
    id: row
    property string glyph
    property int family
    property string direction
    property string title
    property string amounts
    property string shares
    property string effect
    property bool subtotal: false
    property bool opens: false
    signal tapped()
    width: parent ? parent.width : 360
    height: Math.max(opens ? 44 : 0, Math.max(texts.implicitHeight, 26) + 16)
    color: subtotal ? AppColors.fill : "transparent"
    activeFocusOnTab: opens
    Accessible.role: opens ? Accessible.Button : Accessible.StaticText
    Accessible.name: title + " " + effect
    Keys.onReturnPressed: if (opens) row.tapped()
    Rectangle { width: parent.width; height: 0.6; color: AppColors.border }
    ProfitGrowthMark { id: mark; x: 4; y: 8; glyph: row.glyph; family: row.family; direction: row.direction }
    Column {
        id: texts
        x: mark.x + mark.width + 8
        y: 8
        width: effectText.x - x - 8
        spacing: 2
        StyledText { role: row.subtotal ? "reportName" : "reportBody"; width: parent.width; text: row.title; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; visible: text !== ""; text: row.amounts; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; visible: text !== ""; text: row.shares; wrapMode: Text.Wrap }
    }
    StyledText { id: effectText; role: "reportMetric"; y: 8; x: chevron.x - width - 4; text: row.effect }
    StyledText { id: chevron; role: "reportBody"; x: row.width - 22; y: 8; width: 18; text: row.opens ? "›" : ""; tint: AppColors.muted }
    VFocusRing { visible: row.opens && row.activeFocus }
    VTapArea { enabled: row.opens; onTapped: row.tapped() }
}
