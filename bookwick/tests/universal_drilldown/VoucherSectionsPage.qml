import QtQuick
import Velmora
import Velmora.Drilldown

// A test page: the three figure sections on the card's paper, as wide as the card would be.
Rectangle {
    id: page
    property VoucherSectionsState sections
    color: AppColors.background
    Rectangle {
        id: card
        objectName: "card"
        x: (page.width - width) / 2
        y: 12
        width: Math.min(956, page.width - 24)
        height: page.height - 24
        radius: 16
        color: AppColors.voucherPaper
        clip: true
        Flickable {
            anchors.fill: parent
            contentHeight: body.implicitHeight
            Column {
                id: body
                width: card.width
                VoucherItemsSection { objectName: "itemsSection"; width: body.width; sections: page.sections }
                VoucherTaxSection { width: body.width; sections: page.sections }
                VoucherAccountingSection { objectName: "accountingSection"; width: body.width; sections: page.sections }
            }
        }
    }
    Binding { target: page.sections; property: "availableWidth"; value: card.width }
    Binding { target: page.sections; property: "textScale"; value: AppTypography.scale }
}
