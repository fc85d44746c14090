//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// items Table

class table_items
{
  var id : Int = -1
  private var rowFound : Bool = false
  var name : String = ""
  private var loaded_name : String = ""
  var qty : Int = 0
  private var loaded_qty : Int = 0
  var price : Double = 0.0
  private var loaded_price : Double = 0.0
  var done : Bool = false
  private var loaded_done : Bool = false

  init () {
    id = -1
    name = ""
    loaded_name = name
    qty = 0
    loaded_qty = qty
    price = 0.0
    loaded_price = price
    done = false
    loaded_done = done
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, name, qty, CASE typeof(price) WHEN 'real' THEN printf('%!.17g', price) ELSE price END, done From items Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
      self.qty = 0
      self.price = 0.0
      self.done = false
    } else {
      self.name = s[1]
      self.qty = s[2].asInteger()
      self.price = s[3].asDouble()
      self.done = ["1", "true"].contains(s[4].lowercased())
    }
    self.loaded_name = self.name
    self.loaded_qty = self.qty
    self.loaded_price = self.price
    self.loaded_done = self.done
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, name, qty, CASE typeof(price) WHEN 'real' THEN printf('%!.17g', price) ELSE price END, done From items Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
      self.qty = 0
      self.price = 0.0
      self.done = false
    } else {
      self.name = s[1]
      self.qty = s[2].asInteger()
      self.price = s[3].asDouble()
      self.done = ["1", "true"].contains(s[4].lowercased())
    }
    self.loaded_name = self.name
    self.loaded_qty = self.qty
    self.loaded_price = self.price
    self.loaded_done = self.done
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      id = nextTableID(tableName: "items", IDName: "id")
      var names = ["id"]
      var values = ["\(id)"]
      if name != loaded_name {
        names.append("name")
        values.append("'\(name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if qty != loaded_qty {
        names.append("qty")
        values.append("\(qty)")
      }
      if price != loaded_price {
        names.append("price")
        values.append("\(price)")
      }
      if done != loaded_done {
        names.append("done")
        values.append("\(done)")
      }
      let dbCommand = "insert into items(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if name != loaded_name {
        sets.append("name = '\(name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if qty != loaded_qty {
        sets.append("qty = \(qty)")
      }
      if price != loaded_price {
        sets.append("price = \(price)")
      }
      if done != loaded_done {
        sets.append("done = \(done)")
      }
      if !sets.isEmpty {
        let dbCommand = "update items set \(sets.joined(separator: ", ")) where id = \(id);"
        updateDatabase(dbCommand)
      }
    }
    loaded_name = name
    loaded_qty = qty
    loaded_price = price
    loaded_done = done
  }
}