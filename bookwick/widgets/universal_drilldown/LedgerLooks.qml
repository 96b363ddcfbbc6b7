pragma Singleton
import QtQuick
import Velmora
import Velmora.Drilldown

// The statement's action button looks, held once: `VButton { look: LedgerLooks.framed }`. 36 high, corners 8,
// the label bold in the statement's text face padded 16, on one line with a glyph before it (framedGlyph) or a
// key hint after it (primaryKey), 8 apart, each at its own size.
//   framed, framedGlyph: inside a 1 border of the statement's border tone; primary, primaryKey: on the pill tone.
QtObject {
    readonly property VButtonLook framed: FramedLook {}
    readonly property VButtonLook framedGlyph: FramedLook {
        iconPlacement: Qt.AlignLeft
        // Made from their files when first drawn: named here as types they would load this area, and this
        // file, again.
        icon: Qt.createComponent("LedgerGlyph.qml")
    }
    readonly property VButtonLook primary: PrimaryLook {}
    readonly property VButtonLook primaryKey: PrimaryLook {
        iconPlacement: Qt.AlignRight
        icon: Qt.createComponent("LedgerKeyHint.qml")
    }

    component FramedLook: StatementLook {
        fill: "transparent"
        borderColor: AppColors.drilldownBorder
        borderWidth: 1
    }
    component PrimaryLook: StatementLook {
        fill: AppColors.drilldownPill
        borderWidth: 0
    }
    component StatementLook: VButtonLook {
        font: Qt.font({ family: "Inter", pixelSize: Math.round(13 * AppTypography.scale), weight: Font.Bold })
        color: AppColors.drilldownTextPrimary
        lineHeight: 1.2
        elide: Text.ElideRight
        radius: 8
        padding: 16
        verticalPadding: 0
        minHeight: 36
        iconPlacement: Qt.AlignRight
        iconSize: 13
        iconGap: 8
        iconNaturalSize: true
        snugLabel: true
    }
}
