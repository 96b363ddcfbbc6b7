pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// One purchase figure as the state worded it: the compact or exact amount, the exact line, or the dash with
// "Complete figure unavailable" and the known part.
Column {
    id: fig
    property var figure: ({})
    property var ctx: AppTypography.context
    property real heroPixel: 34
    property int align: Text.AlignLeft
    readonly property var f: figure || ({})
    spacing: 2

    StyledText {
        objectName: "purchase-figure-main"
        width: parent.width
        visible: fig.f.mainStyle !== "exact" && fig.f.mainStyle !== "exact17"
        role: fig.f.mainStyle === "hero" ? "reportHero" : "reportMetric"; context: fig.ctx
        size: fig.f.mainStyle === "hero" ? fig.heroPixel : undefined
        horizontalAlignment: fig.align
        text: fig.f.main || ""
        wrapMode: Text.Wrap
    }
    QbExactAmount {
        width: parent.width
        visible: fig.f.mainStyle === "exact" || fig.f.mainStyle === "exact17"
        prominent: true; wrap: true; align: fig.align
        text: visible ? (fig.f.main || "") : ""
        style: fig.f.mainStyle === "exact17" ? AppTypography.metric(fig.ctx, undefined, 17) : AppTypography.metric(fig.ctx)
    }
    StyledText {
        width: parent.width
        visible: !!fig.f.missing
        role: "reportBody"; context: fig.ctx; horizontalAlignment: fig.align
        text: fig.f.unavailable || ""; wrapMode: Text.Wrap
    }
    StyledText {
        width: parent.width
        visible: (fig.f.knownLabel || "") !== ""
        role: "caption"; context: fig.ctx; horizontalAlignment: fig.align
        text: fig.f.knownLabel || ""; wrapMode: Text.Wrap
    }
    QbExactAmount {
        width: parent.width
        visible: (fig.f.known || "") !== ""
        wrap: true; align: fig.align
        text: fig.f.known || ""
        style: AppTypography.metric(fig.ctx)
    }
    QbExactAmount {
        objectName: fig.f.exactKey || ""
        width: parent.width
        visible: (fig.f.exact || "") !== ""
        wrap: true; align: fig.align
        text: fig.f.exact || ""
        style: AppTypography.metric(fig.ctx)
    }
}
