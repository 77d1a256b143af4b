// The brush editor, as tall as the window: the sections of the tip, the
// media, the colour jitter, the inputs and the paper in one scrolling column,
// and below it the preset row, always in view. What shows for which tool is
// the controller's.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
// The controllers' types, by name: the page's own file would hide an unqualified one.
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.BaseBrushEditorPopup page
    objectName: "BaseBrushEditorPopup"
    width: 420
    padding: 12
    TContainer {
        el: root.page.RootBorder
        TContainer {
            el: root.page.ScrollPanel
            Flickable {
                width: 396
                height: root.page.ScrollPanel.height
                clip: true
                contentWidth: 396
                contentHeight: panel.height
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                TContainer {
                    id: panel
                    el: root.page.ContentPanel
                    TContainer {
                        el: root.page.ToolSectionA
                        PageContent {
                            page: root.page.DiameterControl
                        }
                        TText {
                            el: root.page.OpacityLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.OpacitySlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.OpacityNumberBox
                                width: 120
                            }
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionB
                        TContainer {
                            el: root.page.TipListPanel
                            TText {
                                el: root.page.TipTitle
                            }
                            Row {
                                spacing: 8
                                TList {
                                    el: root.page.TipList
                                    width: 260
                                    height: 140
                                    captionRole: "Title"
                                    pictureRole: "Image"
                                    pictureSize: 40
                                }
                                TImage {
                                    el: root.page.TipImage
                                    width: 96
                                    height: 96
                                }
                            }
                        }
                        TContainer {
                            el: root.page.ShapeListPanel
                            TText {
                                el: root.page.ShapeTitle
                            }
                            Row {
                                spacing: 8
                                TList {
                                    el: root.page.ShapeList
                                    width: 260
                                    height: 140
                                    captionRole: "Title"
                                    pictureRole: "Image"
                                    pictureSize: 40
                                }
                                TImage {
                                    el: root.page.ShapeImage
                                    width: 96
                                    height: 96
                                }
                            }
                        }
                        TContainer {
                            el: root.page.ProceduralTipPanelA
                            PageContent {
                                page: root.page.RoundnessControl
                            }
                        }
                        TContainer {
                            el: root.page.ProceduralTipPanelB
                            PageContent {
                                page: root.page.FeatherControl
                            }
                        }
                        PageContent {
                            page: root.page.AngleControl
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionC
                        PageContent {
                            page: root.page.SpacingControl
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionD
                        PageContent {
                            page: root.page.FlowControl
                        }
                        PageContent {
                            page: root.page.AccumulationControl
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionG
                        PageContent {
                            page: root.page.ScatterControl
                        }
                        TText {
                            el: root.page.FlipTitle
                        }
                        Row {
                            spacing: 8
                            TCheckBox {
                                el: root.page.RandomFlipHorizontalCheckBox
                            }
                            TCheckBox {
                                el: root.page.RandomFlipVerticalCheckBox
                            }
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionH
                        PageContent {
                            page: root.page.BleedControl
                        }
                        PageContent {
                            page: root.page.ResaturationControl
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionI
                        PageContent {
                            page: root.page.PenetrationControl
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionJ
                        TText {
                            el: root.page.ColorJitterTitle
                        }
                        TText {
                            el: root.page.HueJitterLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.HueJitterSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.HueJitterNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.HueSmoothingLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.HueSmoothingSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.HueSmoothingNumberBox
                                width: 120
                            }
                        }
                        TToggleSwitch {
                            el: root.page.HueDriftSwitch
                        }
                        TText {
                            el: root.page.SaturationJitterLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.SaturationJitterSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.SaturationJitterNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.SaturationSmoothingLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.SaturationSmoothingSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.SaturationSmoothingNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.SaturationRangeLabel
                        }
                        TComboBox {
                            el: root.page.SaturationRangeList
                            width: 230
                        }
                        TToggleSwitch {
                            el: root.page.SaturationDriftSwitch
                        }
                        TText {
                            el: root.page.ValueJitterLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.ValueJitterSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.ValueJitterNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.ValueSmoothingLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.ValueSmoothingSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.ValueSmoothingNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.ValueRangeLabel
                        }
                        TComboBox {
                            el: root.page.ValueRangeList
                            width: 230
                        }
                        TToggleSwitch {
                            el: root.page.ValueDriftSwitch
                        }
                        TText {
                            el: root.page.PurityShiftLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.PurityShiftSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.PurityShiftNumberBox
                                width: 120
                            }
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionE
                        TText {
                            el: root.page.InputStrengthTitle
                        }
                        TText {
                            el: root.page.StylusPressureLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.StylusPressureSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.StylusPressureNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.StylusVelocityLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.StylusVelocitySlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.StylusVelocityNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.FingerVelocityLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.FingerVelocitySlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.FingerVelocityNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.MouseVelocityLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.MouseVelocitySlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.MouseVelocityNumberBox
                                width: 120
                            }
                        }
                    }
                    TContainer {
                        el: root.page.ToolSectionF
                        TText {
                            el: root.page.TiltTitle
                        }
                        TText {
                            el: root.page.TiltThresholdLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.TiltThresholdSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.TiltThresholdNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.TiltRangeLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.TiltRangeSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.TiltRangeNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.PreviewStyleLabel
                        }
                        TComboBox {
                            el: root.page.PreviewStyleList
                            width: 230
                        }
                    }
                    TContainer {
                        el: root.page.BlendModePanel
                        TText {
                            el: root.page.BlendModeLabel
                        }
                        TComboBox {
                            el: root.page.BlendModeList
                            width: 230
                        }
                    }
                    TContainer {
                        el: root.page.ApplyPaperRow
                        TText {
                            el: root.page.PaperTitle
                        }
                        TToggleSwitch {
                            el: root.page.ApplyPaperSwitch
                        }
                    }
                    TContainer {
                        el: root.page.PaperPanelA
                        Row {
                            spacing: 8
                            TList {
                                el: root.page.PaperList
                                width: 260
                                height: 140
                                captionRole: "Title"
                                pictureRole: "Image"
                                pictureSize: 40
                            }
                            TImage {
                                el: root.page.PaperImage
                                width: 96
                                height: 96
                            }
                        }
                        TToggleSwitch {
                            el: root.page.InvertPaperSwitch
                        }
                        TText {
                            el: root.page.PaperIntensityLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.PaperIntensitySlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.PaperIntensityNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.PaperBalanceLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.PaperBalanceSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.PaperBalanceNumberBox
                                width: 120
                            }
                        }
                    }
                    TContainer {
                        el: root.page.PaperPanelB
                        TText {
                            el: root.page.PaperScaleLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.PaperScaleSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.PaperScaleNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.PaperAngleLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.PaperAngleSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.PaperAngleNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.PaperJitterLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.PaperJitterSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.PaperJitterNumberBox
                                width: 120
                            }
                        }
                        TText {
                            el: root.page.PaperJitterSmoothingLabel
                        }
                        Row {
                            spacing: 8
                            TSlider {
                                el: root.page.PaperJitterSmoothingSlider
                                width: 230
                            }
                            TNumberBox {
                                el: root.page.PaperJitterSmoothingNumberBox
                                width: 120
                            }
                        }
                        TToggleSwitch {
                            el: root.page.PaperDriftSwitch
                        }
                    }
                }
            }
        }
        TContainer {
            el: root.page.PresetRow
            TText {
                el: root.page.PresetTitle
            }
            TTextBox {
                el: root.page.PresetNameBox
                width: 370
            }
            Row {
                spacing: 4
                TButton {
                    el: root.page.AddPresetButton
                    width: 90
                }
                TButton {
                    el: root.page.DeletePresetButton
                    width: 90
                }
                TButton {
                    el: root.page.ExportMenuButton
                    width: 90
                    TFlyout {
                        el: root.page.ExportMenu
                        y: -130
                        Column {
                            TMenuItem {
                                el: root.page.ExportPresetItem
                            }
                            TMenuItem {
                                el: root.page.ExportToolPresetsItem
                            }
                            TMenuItem {
                                el: root.page.ExportAllPresetsItem
                            }
                        }
                    }
                }
                TButton {
                    el: root.page.ImportMenuButton
                    width: 90
                    TFlyout {
                        el: root.page.ImportMenu
                        y: -90
                        Column {
                            TMenuItem {
                                el: root.page.ImportPresetsItem
                            }
                            TMenuItem {
                                el: root.page.ImportPresetsSecondItem
                            }
                        }
                    }
                }
            }
            TContainer {
                el: root.page.PresetEditPanel
                Row {
                    spacing: 8
                    TButton {
                        el: root.page.RevertButton
                    }
                    TText {
                        el: root.page.RevertHint
                        width: 280
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
