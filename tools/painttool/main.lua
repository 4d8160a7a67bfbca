-- The built-in paint tool: draws a map tile or a character sheet with a few
-- brushes and saves it as a PNG into the paint folder, where the image and
-- character pickers find it.
local Paint = {}

local BOARD = 624
local SHAPES = {
  {name = "Tile", w = 32, h = 32},
  {name = "Sheet", w = 96, h = 128},
}
local COLORS = {
  {34, 34, 34}, {255, 255, 255}, {220, 64, 52}, {245, 166, 35},
  {248, 231, 28}, {76, 175, 80}, {43, 125, 233}, {142, 68, 173},
}

local state = {shape = 1, tool = "pen", color = 1}
local panel, board, status, swatches, buttons = nil, nil, nil, {}, {}

local function rgb()
  local c = COLORS[state.color]
  return c[1], c[2], c[3]
end

local function say(text)
  if status then status:SetText(text) end
end

local function layout()
  local shape = SHAPES[state.shape]
  local scale = math.floor(math.min(BOARD / shape.w, BOARD / shape.h))
  state.scale = scale
  state.ox = math.floor((BOARD - shape.w * scale) / 2)
  state.oy = math.floor((BOARD - shape.h * scale) / 2)
  local view = state.canvas:Object()
  view:SetSize(shape.w * scale, shape.h * scale)
  view:SetXY(state.ox, state.oy)
end

local function newCanvas()
  if state.view then state.view:Dispose() end
  local shape = SHAPES[state.shape]
  state.canvas = Canvas.New(shape.w, shape.h)
  state.canvas:Clear()
  state.view = state.canvas:Object()
  board:AddChild(state.view)
  -- The touch surface stays on top of the picture.
  if state.surface then board:AddChild(state.surface) end
  layout()
  if buttons.size then buttons.size:SetText(shape.name) end
end

local function toPixel(x, y)
  return math.floor((x - state.ox) / state.scale), math.floor((y - state.oy) / state.scale)
end

local function floodFill(px, py)
  local w, h = state.canvas:GetSize()
  if px < 0 or py < 0 or px >= w or py >= h then return end
  local r0, g0, b0, a0 = state.canvas:GetPixel(px, py)
  local r, g, b = rgb()
  if r0 == r and g0 == g and b0 == b and a0 == 255 then return end
  local stack, seen = {{px, py}}, {}
  while #stack > 0 do
    local p = table.remove(stack)
    local x, y = p[1], p[2]
    local key = y * w + x
    if x >= 0 and y >= 0 and x < w and y < h and not seen[key] then
      seen[key] = true
      local r1, g1, b1, a1 = state.canvas:GetPixel(x, y)
      if r1 == r0 and g1 == g0 and b1 == b0 and a1 == a0 then
        state.canvas:FillRect(x, y, 1, 1, r, g, b, 255)
        stack[#stack + 1] = {x + 1, y}
        stack[#stack + 1] = {x - 1, y}
        stack[#stack + 1] = {x, y + 1}
        stack[#stack + 1] = {x, y - 1}
      end
    end
  end
end

local function stroke(x0, y0, x1, y1)
  local size = (state.tool == "pen") and 1 or 3
  if state.tool == "eraser" then
    state.canvas:Line(x0, y0, x1, y1, size, 0, 0, 0, 0)
  else
    local r, g, b = rgb()
    state.canvas:Line(x0, y0, x1, y1, size, r, g, b, 255)
  end
end

local function touchBegin(x, y)
  local px, py = toPixel(x, y)
  if state.tool == "fill" then
    floodFill(px, py)
    state.last = nil
    return
  end
  stroke(px, py, px, py)
  state.last = {px, py}
end

local function touchMove(x, y)
  if not state.last then return end
  local px, py = toPixel(x, y)
  stroke(state.last[1], state.last[2], px, py)
  state.last = {px, py}
end

local function selectTool(name)
  state.tool = name
  for key, button in pairs(buttons) do
    if key == "pen" or key == "brush" or key == "eraser" or key == "fill" then
      button:SetAlpha(key == name and 1 or 0.55)
    end
  end
end

local function selectColor(index)
  state.color = index
  for i, swatch in ipairs(swatches) do
    swatch.ring:SetVisible(i == index)
  end
  if state.tool == "eraser" then selectTool("pen") end
end

function Paint.init(root)
  panel = root
  board = root:GetChild("board")
  status = root:GetChild("status")
  local palette = root:GetChild("palette")
  if not board then
    -- A panel without the layout (a damaged bundle): draw on the whole screen.
    local w, h = UI.RootSize()
    board = UI.Component(w, h)
    root:AddChild(board)
  end
  for i, c in ipairs(COLORS) do
    local ring = UI.Graph(76, 76, 43, 125, 233, 255)
    ring:SetXY((i - 1) * 80 + 2, 4)
    local swatch = UI.Graph(64, 64, c[1], c[2], c[3], 255)
    swatch:SetXY((i - 1) * 80 + 8, 10)
    swatch:OnClick(function() selectColor(i) end)
    if palette then
      palette:AddChild(ring)
      palette:AddChild(swatch)
    end
    swatches[i] = {ring = ring, swatch = swatch}
  end
  local labels = {pen = "Pen", brush = "Brush", eraser = "Eraser", fill = "Fill",
                  clear = "Clear", size = "", save = "Save"}
  for key, text in pairs(labels) do
    local button = root:GetChild(key)
    if button then
      button:SetText(text)
      buttons[key] = button
    end
  end
  for _, key in ipairs({"pen", "brush", "eraser", "fill"}) do
    if buttons[key] then buttons[key]:OnClick(function() selectTool(key) end) end
  end
  if buttons.clear then buttons.clear:OnClick(function() state.canvas:Clear() end) end
  if buttons.size then
    buttons.size:OnClick(function()
      state.shape = state.shape % #SHAPES + 1
      newCanvas()
    end)
  end
  if buttons.save then
    buttons.save:OnClick(function() Paint.save() end)
  end
  newCanvas()
  local surface = UI.Graph(BOARD, BOARD, 0, 0, 0, 0)
  board:AddChild(surface)
  state.surface = surface
  surface:OnTouchBegin(touchBegin)
  surface:OnTouchMove(touchMove)
  surface:OnTouchEnd(function() state.last = nil end)
  selectColor(1)
  selectTool("pen")
  say("Draw, then Save")
end

-- Saves the picture under a name made from the time; returns the name.
function Paint.save()
  local ok, result = GM.SaveImg(state.canvas, "paint_" .. os.date("%Y%m%d_%H%M%S"))
  if ok then
    say("Saved " .. result)
    PopupManager.ShowMessage("Saved " .. result)
    return result
  end
  say("Not saved: " .. tostring(result))
  return nil
end

function Paint.back()
  return true
end

function Paint.dispose()
  state.canvas, state.view, state.last, state.surface = nil, nil, nil, nil
  swatches, buttons = {}, {}
end

return Paint
